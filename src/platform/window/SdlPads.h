#pragma once
// Game pads through SDL's game-controller API: the first pad plugged in is used, another takes
// over when it is pulled out, and a pad plugged in mid-game is picked up on the next frame.
#include "platform/window/PadInput.h"

namespace cp {

class SdlPads {
public:
    SdlPads();
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    /// Whether SDL's game-controller subsystem came up (without it no pad is ever read).
    bool ready() const { return ready_; }
    /// The open pad's state now (after SDL's events were pumped); `connected` false without one.
    PadState Read();

private:
    bool ready_ = false;
    void* pad_ = nullptr;  // SDL_GameController
};

}  // namespace cp
