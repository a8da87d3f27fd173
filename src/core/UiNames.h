#pragma once
// Names of the scene objects that more than one part of the game looks up: the scene that makes
// the object and every reader (the key map, the autopilot, scripts) use these constants, as
// `keys::` does for the store.

namespace carpark::names {

// Driving screen
inline constexpr char GasPedal[] = "GasPedal";
inline constexpr char BrakePedal[] = "BrakePedal";
inline constexpr char DriveButton[] = "DriveButton";
inline constexpr char ReverseButton[] = "ReverseButton";
inline constexpr char StartEngineButton[] = "StartEngineButton";
inline constexpr char HornButton[] = "HornButton";
inline constexpr char LowBeamButton[] = "LowBeamButton";
inline constexpr char HighBeamButton[] = "HighBeamButton";
inline constexpr char LeftIndicatorButton[] = "LeftIndicatorButton";
inline constexpr char RightIndicatorButton[] = "RightIndicatorButton";
inline constexpr char HazardButton[] = "HazardButton";
inline constexpr char SportButton[] = "SportButton";
inline constexpr char TCSButton[] = "TCSButton";
inline constexpr char RefillButton[] = "RefillButton";
/// Cycles the views of the car's camera; its caption names the view shown.
inline constexpr char CameraButton[] = "CameraButton";

// A level's ends
inline constexpr char NextLevelButton[] = "NextLevelButton";
/// The failed panel's "REPLAY": the level again.
inline constexpr char FailedReplayButton[] = "FailedReplayButton";
/// The rating prompt's "NOT YET".
inline constexpr char NotYetButton[] = "NotYetButton";
/// Leaves a replay.
inline constexpr char ReplaySkipButton[] = "ReplaySkipButton";

// Pause
inline constexpr char PauseButton[] = "PauseButton";
inline constexpr char ResumeButton[] = "ResumeButton";
inline constexpr char PausePanel[] = "PausePanel";

// Tutorial
inline constexpr char TutorialCloseButton[] = "TutorialCloseButton";
/// NEXT on the tutorial's pages 1 to 4 (page 5 has START, `STartOKButton`).
inline constexpr const char* TutorialNextButtons[] = {"TutorialNext1Button", "TutorialNext2Button", "TutorialNext3Button",
                                                      "TutorialNext4Button"};
// The city's instruction panel (it holds the game until closed)
inline constexpr char InstructionsOKButton[] = "InstructionsOKButton";
inline constexpr char STartOKButton[] = "STartOKButton";

// Menu: what takes a phone's back button (Esc, a pad's Back), a dialog's close before a page's back
/// The control layout editor (it saves every move; DONE only closes it).
inline constexpr char LayoutDoneButton[] = "LayoutDoneButton";
inline constexpr char LeaderboardCloseButton[] = "LeaderboardCloseButton";
inline constexpr char RefillCloseButton[] = "RefillCloseButton";
inline constexpr char NotEnoughCloseButton[] = "NotEnoughCloseButton";
inline constexpr char NoCoinsCloseButton[] = "NoCoinsCloseButton";
inline constexpr char SettingsCloseButton[] = "SettingsCloseButton";
inline constexpr char Stage1BackButton[] = "Stage1BackButton";
inline constexpr char Stage2BackButton[] = "Stage2BackButton";
inline constexpr char Stage3BackButton[] = "Stage3BackButton";
inline constexpr char CareerBackButton[] = "CareerBackButton";
inline constexpr char JoyrideBackButton[] = "JoyrideBackButton";
inline constexpr char StatsBackButton[] = "StatsBackButton";
inline constexpr char GoalsBackButton[] = "GoalsBackButton";
inline constexpr char InfoBackButton[] = "InfoBackButton";
inline constexpr char CoinsBackButton[] = "CoinsBackButton";
/// The main page's PLAY (the next level to play) and the garage's choice of car.
inline constexpr char PlayButton[] = "PlayButton";
inline constexpr char SelectButton[] = "SelectButton";
/// The garage's way home.
inline constexpr char BackToMenuButton[] = "BackToMenuButton";

}  // namespace carpark::names
