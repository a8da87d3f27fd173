/*
 * Reads one SDL game controller into a PadState. The constructor starts the subsystem, and each
 * Read drops a detached pad, looks for another if none is open, then samples its axes and buttons.
 * The open handle stays in pad_ between calls. Without the subsystem or a pad, Read returns the
 * default, disconnected state.
 */
#include "platform/window/SdlPads.h"

#include <SDL.h>

namespace cp {

SdlPads::SdlPads() { ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

SdlPads::~SdlPads() {
    // The pad is closed while its subsystem is still up; quitting the subsystem comes last.
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

PadState SdlPads::Read() {
    PadState s;
    if (!ready_) return s;
    auto* pad = static_cast<SDL_GameController*>(pad_);
    // The search below runs in the same call, so a second pad can take over without a disconnected
    // frame between.
    if (pad && !SDL_GameControllerGetAttached(pad)) {
        SDL_GameControllerClose(pad);
        pad = nullptr;
    }
    // Polled rather than waited for as device events: the same check finds a pad plugged in
    // before the game started and one plugged in now.
    for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) pad = SDL_GameControllerOpen(i);
    // Stored even when null, so a handle closed above is not used again.
    pad_ = pad;
    if (!pad) return s;
    SDL_GameControllerUpdate();

    s.connected = true;
    // SDL axes run from -32768 to 32767, so a stick hard left comes out just past -1;
    // PadInput::Steer clamps it.
    auto axis = [pad](SDL_GameControllerAxis a) { return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f; };
    s.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    s.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // The order has to match the pad keys, because PadInput makes a key by adding this index to
    // Key::PadSouth.
    constexpr SDL_GameControllerButton kOrder[kPadButtons] = {SDL_CONTROLLER_BUTTON_A,
                                                              SDL_CONTROLLER_BUTTON_B,
                                                              SDL_CONTROLLER_BUTTON_X,
                                                              SDL_CONTROLLER_BUTTON_Y,
                                                              SDL_CONTROLLER_BUTTON_BACK,
                                                              SDL_CONTROLLER_BUTTON_START,
                                                              SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                              SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                              SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                              SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                              SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                              SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    for (int b = 0; b < kPadButtons; ++b)
        s.buttons[static_cast<size_t>(b)] = SDL_GameControllerGetButton(pad, kOrder[b]) != 0;
    return s;
}

}  // namespace cp
