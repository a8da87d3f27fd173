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

// Pause
inline constexpr char PauseButton[] = "PauseButton";
inline constexpr char ResumeButton[] = "ResumeButton";
inline constexpr char PausePanel[] = "PausePanel";

// Tutorial
inline constexpr char TutorialCloseButton[] = "TutorialCloseButton";
// The city's instruction panel (it holds the game until closed)
inline constexpr char InstructionsOKButton[] = "InstructionsOKButton";
inline constexpr char STartOKButton[] = "STartOKButton";

}  // namespace carpark::names
