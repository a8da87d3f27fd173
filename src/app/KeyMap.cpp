#include "app/KeyMap.h"

#include <iterator>

#include "core/UiNames.h"

namespace carpark {

namespace {
// Only a shown button no panel covers takes a key, so the first reachable one is whatever is on
// top: the pause panel in a level, a dialog over a menu page, the page itself.
std::vector<std::string_view> BackButtons() {
    using namespace names;
    return {PauseButton,          ResumeButton,       LayoutDoneButton,    LeaderboardCloseButton, RefillCloseButton,
            NotEnoughCloseButton, NoCoinsCloseButton, SettingsCloseButton, Stage1BackButton,       Stage2BackButton,
            Stage3BackButton,     CareerBackButton,   JoyrideBackButton,   StatsBackButton,        GoalsBackButton,
            InfoBackButton,       CoinsBackButton,    BackToMenuButton,    NotYetButton,           ReplaySkipButton};
}

// Enter, or a pad's A: what a thumb would tap next — the page of instructions read, the next level
// or the failed one again, PLAY, the car shown; in a level with none of those, the engine.
std::vector<std::string_view> ConfirmButtons() {
    using namespace names;
    std::vector<std::string_view> b(std::begin(TutorialNextButtons), std::end(TutorialNextButtons));
    b.insert(b.end(), {STartOKButton, InstructionsOKButton, NextLevelButton, FailedReplayButton, PlayButton, SelectButton,
                       StartEngineButton});
    return b;
}
}  // namespace

const std::vector<cp::KeyBinding>& GameKeyBindings() {
    using cp::Key;
    static const std::vector<cp::KeyBinding> bindings = {
        {Key::W, {names::GasPedal}, true, "accelerate"},
        {Key::Up, {names::GasPedal}, true, "accelerate"},
        {Key::S, {names::BrakePedal}, true, "brake"},
        {Key::Down, {names::BrakePedal}, true, "brake"},
        {Key::F, {names::DriveButton}, false, "drive"},
        {Key::R, {names::ReverseButton}, false, "reverse"},
        {Key::E, {names::StartEngineButton}, false, "start the engine"},
        {Key::Return, ConfirmButtons(), false, "go on"},
        {Key::H, {names::HornButton}, true, "horn"},
        {Key::L, {names::LowBeamButton}, false, "low beam"},
        {Key::B, {names::HighBeamButton}, true, "high beam (held)"},
        {Key::Z, {names::LeftIndicatorButton}, false, "left indicator"},
        {Key::C, {names::RightIndicatorButton}, false, "right indicator"},
        {Key::X, {names::HazardButton}, false, "hazard lights"},
        {Key::G, {names::SportButton}, false, "sport mode"},
        {Key::T, {names::TCSButton}, false, "traction control"},
        {Key::V, {names::CameraButton}, false, "camera view"},
        // Esc pauses, or resumes when the pause button is hidden behind the pause panel; in the
        // menu it is a phone's back button: it closes the dialog or page on top.
        {Key::Escape, BackButtons(), false, "pause / resume, back"},
        {Key::P, {names::PauseButton, names::ResumeButton}, false, "pause / resume"},
        // A game pad: the triggers are the pedals (the brake pedal is also the handbrake), the
        // shoulders the selector, the face buttons what a thumb wants at once.
        {Key::PadRightTrigger, {names::GasPedal}, true, "accelerate"},
        {Key::PadLeftTrigger, {names::BrakePedal}, true, "brake"},
        {Key::PadEast, {names::BrakePedal}, true, "handbrake"},
        {Key::PadSouth, ConfirmButtons(), false, "start the engine, go on"},
        {Key::PadRightShoulder, {names::DriveButton}, false, "drive"},
        {Key::PadLeftShoulder, {names::ReverseButton}, false, "reverse"},
        {Key::PadWest, {names::HornButton}, true, "horn"},
        {Key::PadNorth, {names::CameraButton}, false, "camera view"},
        {Key::PadUp, {names::LowBeamButton}, false, "low beam"},
        {Key::PadDown, {names::HazardButton}, false, "hazard lights"},
        {Key::PadStart, {names::PauseButton, names::ResumeButton}, false, "pause / resume"},
        {Key::PadBack, BackButtons(), false, "pause / resume, back"},
    };
    return bindings;
}

const std::vector<cp::KeyHelp>& GameKeyHelp() {
    static const std::vector<cp::KeyHelp> lines = {{"W / Up", "accelerate"},
                                                   {"S / Down", "brake"},
                                                   {"A D / Left Right", "steer"},
                                                   {"F", "drive"},
                                                   {"R", "reverse"},
                                                   {"E", "start the engine"},
                                                   {"H", "horn"},
                                                   {"L", "low beam"},
                                                   {"B", "high beam (held)"},
                                                   {"Z / C", "indicators"},
                                                   {"X", "hazard lights"},
                                                   {"G", "sport mode"},
                                                   {"T", "traction control"},
                                                   {"V", "camera view"},
                                                   {"Esc / P", "pause / resume"},
                                                   {"F11", "full screen"}};
    return lines;
}

}  // namespace carpark
