/*
 * Turns each frame's pad state into key changes and a steering value. Feed runs every button and
 * both triggers through Set, which compares them with held_ and passes on only changes, to the
 * Input and, when there is a scene, to the KeyButtons. Steering is sent each frame instead, from
 * the stick or, with the stick centred, from the d-pad.
 */
#include "platform/window/PadInput.h"

#include <algorithm>
#include <cmath>

#include "platform/window/KeyButtons.h"

namespace cp {

namespace {
Key SlotKey(int slot) { return static_cast<Key>(static_cast<int>(Key::PadSouth) + slot); }
constexpr int kLeftTriggerSlot = kPadButtons, kRightTriggerSlot = kPadButtons + 1;
}  // namespace

float PadInput::Steer(float stickX) {
    if (!std::isfinite(stickX)) return 0.0f;
    const float m = std::fabs(stickX);
    if (m <= kDeadZone) return 0.0f;
    // Rescaled so steering grows from 0 at the dead zone's edge instead of jumping: 0.575 gives
    // (0.575 - 0.15) / 0.85 = 0.5.
    return std::copysign(std::min(1.0f, (m - kDeadZone) / (1.0f - kDeadZone)), stickX);
}

void PadInput::Set(int slot, bool down, Input& in, KeyButtons& keys, Scene* scene) {
    bool& held = held_[static_cast<size_t>(slot)];
    if (held == down) return;
    held = down;
    if (down) in.MarkPadUsed();
    in.SetKey(SlotKey(slot), down);
    if (scene) keys.OnKey(*scene, SlotKey(slot), down);
}

void PadInput::Feed(const PadState& s, Input& in, KeyButtons& keys, Scene* scene) {
    if (!s.connected) {
        for (int slot = 0; slot < static_cast<int>(held_.size()); ++slot) Set(slot, false, in, keys, scene);
        in.SetPadSteer(0.0f);
        return;
    }
    for (int b = 0; b < kPadButtons; ++b) Set(b, s.buttons[static_cast<size_t>(b)], in, keys, scene);
    auto trigger = [&](int slot, float v) {
        const bool was = held_[static_cast<size_t>(slot)];
        // Between the thresholds the earlier state stands: 0.3 keeps a held trigger down but does
        // not press a released one. NaN counts as released.
        Set(slot, std::isfinite(v) && (was ? v > kTriggerUp : v > kTriggerDown), in, keys, scene);
    };
    trigger(kLeftTriggerSlot, s.leftTrigger);
    trigger(kRightTriggerSlot, s.rightTrigger);

    float steer = Steer(s.leftX);
    if (steer != 0.0f) in.MarkPadUsed();
    else {
        const auto& b = s.buttons;
        const auto at = [&](Key k) { return b[static_cast<size_t>(static_cast<int>(k) - static_cast<int>(Key::PadSouth))]; };
        steer = (at(Key::PadRight) ? 1.0f : 0.0f) - (at(Key::PadLeft) ? 1.0f : 0.0f);
    }
    in.SetPadSteer(steer);
}

}  // namespace cp
