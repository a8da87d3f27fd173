#pragma once
// What the page's events mean to the game's input, kept apart from the event plumbing so the
// desktop tests can check it: key codes, the motion sensor's axes, finger numbers.
#include <cmath>
#include <map>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/input/Input.h"

namespace cp::browser {

/// A KeyboardEvent's `code` (the key's place on the keyboard, whatever the layout prints on it):
/// "KeyW", "ArrowUp", "Digit1", "F5", "Escape"... Key::None for keys the game has no use for.
inline Key KeyFromDomCode(std::string_view code) {
    auto at = [](Key first, int offset) { return static_cast<Key>(static_cast<int>(first) + offset); };
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') return at(Key::A, code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return at(Key::Num0, code[5] - '0');
    if ((code.size() == 2 || code.size() == 3) && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) n = (c >= '0' && c <= '9' && n >= 0) ? n * 10 + (c - '0') : -1;
        if (n >= 1 && n <= 12) return at(Key::F1, n - 1);
        return Key::None;
    }
    struct Named {
        std::string_view code;
        Key key;
    };
    static constexpr Named kNamed[] = {
        {"ArrowUp", Key::Up},          {"ArrowDown", Key::Down},
        {"ArrowLeft", Key::Left},      {"ArrowRight", Key::Right},
        {"Space", Key::Space},         {"Enter", Key::Return},
        {"NumpadEnter", Key::Return},  {"Escape", Key::Escape},
        {"Backspace", Key::Backspace}, {"Tab", Key::Tab},
        {"ShiftLeft", Key::LeftShift}, {"ShiftRight", Key::RightShift},
    };
    for (const Named& n : kNamed)
        if (n.code == code) return n.key;
    return Key::None;
}

/// The device's acceleration including gravity, as `devicemotion` gives it (m/s², the device's own
/// axes in its natural orientation, +9.8 up the axis that points away from the ground), turned into
/// the game's tilt: in g, along the screen as it is shown (`screenAngle`, the page's
/// screen.orientation.angle, counter-clockwise degrees), the pull of gravity. So x grows when the
/// shown screen's right edge dips: tilting right steers right.
inline Vec3 TiltFromMotion(Vec3 device, int screenAngle) {
    constexpr float kStandardGravity = 9.80665f;
    const int a = ((screenAngle % 360) + 360) % 360;
    // The screen is turned by `a` against the device: its axes in device terms.
    float c = 1, s = 0;
    if (a == 90) c = 0, s = 1;
    else if (a == 180) c = -1, s = 0;
    else if (a == 270) c = 0, s = -1;
    else if (a != 0) {
        const float r = static_cast<float>(a) * kDeg2Rad;
        c = std::cos(r), s = std::sin(r);
    }
    const float x = device.x * c - device.y * s;
    const float y = device.x * s + device.y * c;
    return {-x / kStandardGravity, -y / kStandardGravity, -device.z / kStandardGravity};
}

/// Finger numbers like the desktop window's: 0 is the mouse, touches take 1, 2, ... and a lifted
/// finger's number goes to the next new touch.
class FingerSlots {
public:
    /// The number of a touch the page knows by `id`, given it on its first sight.
    int Of(long id) {
        if (auto it = slots_.find(id); it != slots_.end()) return it->second;
        int slot = 1;
        for (bool taken = true; taken; ++slot) {
            taken = false;
            for (auto& [k, v] : slots_) taken = taken || v == slot;
            if (!taken) break;
        }
        slots_[id] = slot;
        return slot;
    }
    /// The touch's number if it is down, else -1.
    int Find(long id) const {
        auto it = slots_.find(id);
        return it == slots_.end() ? -1 : it->second;
    }
    void Lift(long id) { slots_.erase(id); }
    void Clear() { slots_.clear(); }

private:
    std::map<long, int> slots_;
};

}  // namespace cp::browser
