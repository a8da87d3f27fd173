#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/window/KeyButtons.h"

namespace cp {
class Engine;
class GameObject;
}  // namespace cp

namespace carpark {

/// Simulated length of one headless frame, seconds: 60 frames are one second of game time.
inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

/// Plays parsed actions on an engine, one frame of kHeadlessFrameSeconds at a time. Presses and
/// input act between frames, so the next frame sees them; expectations read the state the last
/// frame left.
class ScriptRunner {
public:
    /// `file` names the script in messages ("drive.txt:12: ...").
    ScriptRunner(cp::Engine& engine, std::string file);

    /// 0 when every action passed; 1 at the first failed step or expectation, with one line on
    /// `err` naming the line number, the line, what was expected and what was found.
    int Run(const std::vector<ScriptAction>& actions, std::ostream& err);
    /// One frame.
    void Frame();
    long framesRun() const { return frames_; }

    /// A paused game (time scale 0) runs no physics steps; a step wait gives up after this long.
    static constexpr long kStepWaitLimitFrames = 600;

private:
    /// Empty when the action passed, else what was expected and what was found.
    std::string Do(const ScriptAction& a);
    // One per kind of action; each returns what Do returns.
    std::string Wait(const ScriptAction& a);
    std::string Touch(const ScriptAction& a);
    void SetKey(const ScriptAction& a);
    void PressKey(const ScriptAction& a);
    std::string ExpectKey(const ScriptAction& a);
    std::string ExpectShown(const ScriptAction& a);
    std::string ExpectText(const ScriptAction& a);
    std::vector<cp::GameObject*> Named(const std::string& name) const;
    cp::GameObject* ShownNamed(const std::string& name) const;

    cp::Engine& engine_;
    std::string file_;
    long frames_ = 0;
    cp::KeyButtons keys_;  // the game's key map, as a window has it
};

}  // namespace carpark
