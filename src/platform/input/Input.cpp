/*
 * Gathers key, pointer and axis events into the state the game reads during a frame. Held keys and
 * touches last from frame to frame, while presses, releases, movement and text last for one, until
 * EndFrame clears them; it must therefore run after the game has read its input. The first finger
 * down also acts as the mouse, and further fingers appear only as touches. A tap that begins and
 * ends between two frames is stretched over both, so that neither half is missed.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace cp {

namespace {
// One pair of the table that KeyFromName and KeyName search in opposite directions, so a name
// given by KeyName for a listed key reads back as that key.
struct KeyNameEntry {
    Key key;
    std::string_view name;
};
// Left as laid out: a table, read across.
// clang-format off
constexpr KeyNameEntry kKeyNames[] = {
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"},
    {Key::G, "G"}, {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"},
    {Key::M, "M"}, {Key::N, "N"}, {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"},
    {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"}, {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"},
    {Key::Y, "Y"}, {Key::Z, "Z"}, {Key::Num0, "0"}, {Key::Num1, "1"}, {Key::Num2, "2"},
    {Key::Num3, "3"}, {Key::Num4, "4"}, {Key::Num5, "5"}, {Key::Num6, "6"}, {Key::Num7, "7"},
    {Key::Num8, "8"}, {Key::Num9, "9"}, {Key::Up, "Up"}, {Key::Down, "Down"}, {Key::Left, "Left"},
    {Key::Right, "Right"}, {Key::Space, "Space"}, {Key::Return, "Return"}, {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"}, {Key::Tab, "Tab"}, {Key::LeftShift, "LeftShift"},
    {Key::RightShift, "RightShift"}, {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"},
    {Key::F5, "F5"}, {Key::F6, "F6"}, {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"},
    {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"}, {Key::PadSouth, "PadSouth"},
    {Key::PadEast, "PadEast"}, {Key::PadWest, "PadWest"}, {Key::PadNorth, "PadNorth"},
    {Key::PadBack, "PadBack"}, {Key::PadStart, "PadStart"}, {Key::PadLeftShoulder, "PadLeftShoulder"},
    {Key::PadRightShoulder, "PadRightShoulder"}, {Key::PadUp, "PadUp"}, {Key::PadDown, "PadDown"},
    {Key::PadLeft, "PadLeft"}, {Key::PadRight, "PadRight"}, {Key::PadLeftTrigger, "PadLeftTrigger"},
    {Key::PadRightTrigger, "PadRightTrigger"},
};
// clang-format on

bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The characters go through unsigned char because std::tolower is undefined for negative
    // values, which bytes above 127 can be where char is signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
}  // namespace

Key KeyFromName(std::string_view name) {
    for (auto& e : kKeyNames)
        if (IEquals(e.name, name)) return e.key;
    // Accepted as input only: KeyName gives back "Escape" and "Return" for these.
    if (IEquals(name, "Esc")) return Key::Escape;
    if (IEquals(name, "Enter")) return Key::Return;
    return Key::None;
}

std::string_view KeyName(Key k) {
    for (auto& e : kKeyNames)
        if (e.key == k) return e.name;
    return "None";
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Horizontal") {
        float v = VirtualAxis(name);
        // A virtual axis away from 0 wins over the keys, and the keys win over the pad. Left and
        // right held together cancel to 0, which lets the pad decide.
        if (v != 0.0f) return std::clamp(v, -1.0f, 1.0f);
        float k = 0.0f;
        if (GetKey(Key::A) || GetKey(Key::Left)) k -= 1.0f;
        if (GetKey(Key::D) || GetKey(Key::Right)) k += 1.0f;
        return k != 0.0f ? k : std::clamp(padSteer_, -1.0f, 1.0f);
    }
    // Not clamped: 25 pixels in a frame give 2.5.
    if (name == "Mouse X") return mouseDeltaX_ * 0.1f;
    return VirtualAxis(name);
}

void Input::SetVirtualAxis(std::string_view name, float value) {
    for (auto& a : virtualAxes_)
        if (a.name == name) {
            // The value stays until it is set again; EndFrame does not clear it.
            a.value = value;
            return;
        }
    virtualAxes_.push_back({std::string(name), value});
}

float Input::VirtualAxis(std::string_view name) const {
    for (auto& a : virtualAxes_)
        if (a.name == name) return a.value;
    return 0.0f;
}

void Input::SetKey(Key k, bool pressed) {
    size_t i = Index(k);
    // A repeated press of a held key changes nothing, so key repeat makes no new down_. Slot 0 is
    // never set.
    if (i == 0 || held_[i] == pressed) return;
    held_[i] = pressed;
    // Press and release within one frame leave both flags set and held_ false, so the tap still
    // shows.
    if (pressed) down_[i] = true;
    else up_[i] = true;
}

void Input::PointerDown(int fingerId, Vec2 p) {
    // Only a live touch blocks the press. A lifted one with the same id stays listed until
    // EndFrame, next to the new one.
    for (auto& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return;
    touches_.push_back(Touch{fingerId, p, {}, TouchPhase::Began});
    padInUse_ = false;  // a finger is back on the glass
    // The mouse belongs to this finger until it lifts; another finger already down does not take
    // over.
    if (primaryFinger_ < 0) {
        primaryFinger_ = fingerId;
        mouseHeld_ = true;
        mouseDown_ = true;
        mousePosition_ = p;
    }
}

void Input::PointerMove(int fingerId, Vec2 p) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            // Several moves in one frame add up.
            t.deltaPosition = t.deltaPosition + (p - t.position);
            t.position = p;
            // Began is kept, or a press followed by a move in the same frame would never be seen
            // as a press.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
    // With no finger down the pointer still moves the mouse, as when hovering.
    if (fingerId == primaryFinger_ || primaryFinger_ < 0) {
        mouseDeltaX_ += p.x - mousePosition_.x;
        mousePosition_ = p;
    }
}

void Input::PointerUp(int fingerId, Vec2 p) {
    bool held = false;
    for (auto& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && !t.liftPending) {
            t.deltaPosition = t.deltaPosition + (p - t.position);
            t.position = p;
            // Down and up between two frames (a quick tap on a slow frame): the coming frame sees
            // it down, the one after sees it lifted.
            if (t.phase == TouchPhase::Began) t.liftPending = held = true;
            else t.phase = TouchPhase::Ended;
        }
    if (fingerId == primaryFinger_ && held) {
        mousePosition_ = p;
        // The mouse stays held for the coming frame as the touch does; EndFrame then turns this
        // into mouseUp_.
        mouseUpPending_ = true;
    } else if (fingerId == primaryFinger_) {
        primaryFinger_ = -1;
        mouseHeld_ = false;
        mouseUp_ = true;
        mousePosition_ = p;
    }
}

void Input::ScreenResized(float scale, float oldHeight, float newHeight) {
    // Keeps the scaled distance from the edge at y = height. With scale 2 and heights 100 and 300,
    // y = 90 is 10 from that edge, then 20, which gives 280.
    auto to = [&](Vec2 p) { return Vec2{p.x * scale, newHeight - (oldHeight - p.y) * scale}; };
    for (auto& t : touches_) {
        t.position = to(t.position);
        // A movement has no origin, so it is only scaled.
        t.deltaPosition = {t.deltaPosition.x * scale, t.deltaPosition.y * scale};
    }
    mousePosition_ = to(mousePosition_);
    mouseDeltaX_ *= scale;
}

void Input::ReleaseAll() {
    padSteer_ = 0.0f;
    for (size_t i = 1; i < held_.size(); ++i)
        if (held_[i]) {
            held_[i] = false;
            up_[i] = true;
        }
    for (auto& t : touches_) {
        // A touch already lifted stays Ended; the others are cancelled, and EndFrame removes both
        // kinds.
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
        t.liftPending = false;
    }
    mouseUpPending_ = false;
    // The mouse has no cancelled state, so its holder sees an ordinary release.
    if (primaryFinger_ >= 0) {
        primaryFinger_ = -1;
        mouseHeld_ = false;
        mouseUp_ = true;
    }
}

void Input::EndFrame() {
    // Finished touches go first. A tap waiting for its lift becomes Ended only below, so it lasts
    // through the next frame before it is erased here.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = t.liftPending ? TouchPhase::Ended : TouchPhase::Stationary;
        t.liftPending = false;
        t.deltaPosition = {};
    }
    down_.fill(false);
    up_.fill(false);
    mouseDown_ = mouseUp_ = false;
    // Must follow the clearing of mouseUp_ above, or the delayed release would be wiped before a
    // frame saw it.
    if (mouseUpPending_) {
        mouseUpPending_ = false;
        primaryFinger_ = -1;
        mouseHeld_ = false;
        mouseUp_ = true;
    }
    mouseDeltaX_ = 0.0f;
    text_.clear();
}

}  // namespace cp
