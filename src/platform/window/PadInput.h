#pragma once
// A game pad, whatever reads it (SDL's game controllers on the desktop, the browser's pads): one
// frame's state in, and out the same key presses, held keys and steering a keyboard would give,
// so the game's key map drives the on-screen buttons exactly as a finger would.
#include <array>

#include "platform/input/Input.h"

namespace cp {

class KeyButtons;
class Scene;

/// The pad's buttons in the order of the pad keys, `Key::PadSouth` to `Key::PadRight`.
inline constexpr int kPadButtons = 12;

struct PadState {
    bool connected = false;
    float leftX = 0.0f;         ///< the left stick, -1 (left) .. 1 (right)
    float leftTrigger = 0.0f;   ///< 0 .. 1
    float rightTrigger = 0.0f;  ///< 0 .. 1
    std::array<bool, kPadButtons> buttons{};
    bool& button(Key k) { return buttons[static_cast<size_t>(static_cast<int>(k) - static_cast<int>(Key::PadSouth))]; }
};

class PadInput {
public:
    /// A trigger counts as pressed past `kTriggerDown` and let go under `kTriggerUp`, so one held
    /// half way does not flicker.
    static constexpr float kTriggerDown = 0.35f, kTriggerUp = 0.2f;
    /// A stick nearer the centre than this steers straight ahead (worn sticks never rest at 0).
    static constexpr float kDeadZone = 0.15f;

    /// One frame's state: each button or trigger that went down or up is handed to `in` and to
    /// `keys` (which presses the buttons of `scene` it is bound to); the stick, or the d-pad's
    /// sides at full lock, steer. A disconnected pad lets go of everything it held.
    void Feed(const PadState& s, Input& in, KeyButtons& keys, Scene* scene);
    /// The steering a stick position gives: nothing inside the dead zone, full lock at the rim.
    static float Steer(float stickX);

private:
    void Set(int slot, bool down, Input& in, KeyButtons& keys, Scene* scene);
    std::array<bool, kPadButtons + 2> held_{};
};

}  // namespace cp
