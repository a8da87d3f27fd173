#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace cp {

// Left as laid out: the keys in rows, as on a keyboard.
// clang-format off
enum class Key : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right, Space, Return, Escape, Backspace, Tab, LeftShift, RightShift,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // A game pad's buttons, named by where they sit (any make of pad maps onto these), and its
    // two triggers pressed past half way.
    PadSouth, PadEast, PadWest, PadNorth, PadBack, PadStart, PadLeftShoulder, PadRightShoulder,
    PadUp, PadDown, PadLeft, PadRight, PadLeftTrigger, PadRightTrigger,
    Count
};
// clang-format on
/// Parses "W", "Up", "Escape", "1"... Key::None when unknown.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key k);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen; positions in screen pixels, origin at the bottom left.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    /// Lifted before any frame saw it down: it ends in the next frame, so a tap shorter than a
    /// frame still presses and releases.
    bool liftPending = false;
};

/// Input state of the current frame. The front end (window or script) feeds events before the
/// frame; the engine clears the per-frame transitions after it.
class Input {
public:
    // ---- read by the game ----
    bool GetKey(Key k) const { return held_[Index(k)]; }
    bool GetKeyDown(Key k) const { return down_[Index(k)]; }
    bool GetKeyUp(Key k) const { return up_[Index(k)]; }
    /// Primary pointer button (0): the mouse, or the first finger.
    bool GetMouseButton(int b) const { return b == 0 && mouseHeld_; }
    bool GetMouseButtonDown(int b) const { return b == 0 && mouseDown_; }
    bool GetMouseButtonUp(int b) const { return b == 0 && mouseUp_; }
    Vec2 mousePosition() const { return mousePosition_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Device acceleration in g; x is the tilt left/right in landscape.
    Vec3 acceleration() const { return acceleration_; }
    /// "Horizontal": the on-screen steering control when it is used, else A/D and the arrow keys;
    /// "Mouse X": the pointer's horizontal movement this frame, in tenths of a pixel-per-frame unit.
    float GetAxis(std::string_view name) const;
    /// Text typed this frame (for a focused input field).
    const std::string& textInput() const { return text_; }
    /// A text field has the focus: the front end opens the on-screen keyboard (or the platform's
    /// text input) beside `textArea()`, pixels from the top left, and closes it when this ends.
    bool textEditing() const { return textEditing_; }
    const std::array<float, 4>& textArea() const { return textArea_; }
    /// Set by the UI each frame from the focused field.
    void SetTextEditing(bool editing, std::array<float, 4> areaPixels = {}) {
        textEditing_ = editing;
        textArea_ = areaPixels;
    }

    /// A game pad was used since the last touch: the on-screen controls make way for it.
    bool padInUse() const { return padInUse_; }

    // ---- virtual axes written by on-screen controls ----
    void SetVirtualAxis(std::string_view name, float value);
    float VirtualAxis(std::string_view name) const;

    // ---- fed by the front end ----
    void SetKey(Key k, bool pressed);
    void PointerDown(int fingerId, Vec2 screenPos);
    void PointerMove(int fingerId, Vec2 screenPos);
    void PointerUp(int fingerId, Vec2 screenPos);
    void SetAcceleration(Vec3 a) { acceleration_ = a; }
    /// A game pad's steering -1..1 (0 centred or no pad), read by "Horizontal" after the keys.
    void SetPadSteer(float v) { padSteer_ = v; }
    void MarkPadUsed() { padInUse_ = true; }
    void AddText(std::string_view utf8) { text_ += utf8; }
    /// The screen changed size between events and the frame that reads them: positions fed in the
    /// old screen's pixels (from the bottom left) move to the same point of the new one, `scale` new
    /// pixels to an old one, the top edge held where it was (a page keeps its top-left origin).
    void ScreenResized(float scale, float oldHeight, float newHeight);
    /// Releases every key and finger (window focus lost).
    void ReleaseAll();
    /// Ends the frame: drops ended touches, marks the rest stationary, clears transitions.
    void EndFrame();

private:
    static size_t Index(Key k) {
        int i = static_cast<int>(k);
        return (i > 0 && i < static_cast<int>(Key::Count)) ? static_cast<size_t>(i) : 0;
    }
    std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    bool mouseUpPending_ = false;  // the primary finger's lift, held over with its touch
    int primaryFinger_ = -1;
    Vec2 mousePosition_{};
    float mouseDeltaX_ = 0.0f;
    std::vector<Touch> touches_;
    Vec3 acceleration_{};
    float padSteer_ = 0.0f;
    bool padInUse_ = false;
    std::string text_;
    bool textEditing_ = false;
    std::array<float, 4> textArea_{};
    struct Axis {
        std::string name;
        float value;
    };
    std::vector<Axis> virtualAxes_;
};

}  // namespace cp
