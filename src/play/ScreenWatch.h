#pragma once
#include "platform/engine/Component.h"

namespace cp {
class Canvas;
}

namespace carpark {

class PauseScript;

/// Watches the screen the game is on. While the phone is held upright it shows the "turn your
/// phone" prompt, which covers the screen and takes every touch. When the game leaves the screen
/// (focus lost, minimised, sent to the background, its page hidden) or is turned upright during
/// play, the level pauses exactly as its pause button would: countdown stopped, sound off, the
/// pause panel up. Only the player resumes it.
class ScreenWatch : public cp::Component {
public:
    cp::Canvas* turnPrompt = nullptr;
    /// The level's pause; none in the menu, where there is nothing to stop.
    PauseScript* pause = nullptr;

    void Start() override { Update(); }
    void Update() override;
};

}  // namespace carpark
