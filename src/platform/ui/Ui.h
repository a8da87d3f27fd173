#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace cp {

/// Size of the reference canvas every UI layout is made in; it is scaled to the screen.
inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // canvas units, origin top left, y down
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

/// Root of a UI panel. Disabling the canvas hides (and makes untouchable) everything below it.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

/// Placement of a UI element in the reference canvas: an anchor point in the parent's rectangle
/// (0..1 each way, (0,0) the top left), an offset from it and a size; `pivot` is the point of
/// the element that sits at the anchor.
class RectTransform : public Component {
public:
    Vec2 anchor{0, 0};
    Vec2 pivot{0, 0};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    /// Rotation about the pivot in degrees (the steering wheel turns).
    float rotation = 0.0f;
    /// Rectangle in canvas units for a canvas of the given width (height is always 1080).
    Rect WorldRect(float canvasWidth = kCanvasWidth) const;
};

/// Something drawn in the UI that can also take touches.
class Graphic : public Component {
public:
    Color color = Color::White();
    /// Takes touches while shown.
    bool raycastTarget = true;
    /// Shown: the component is enabled, its object active, and no canvas above it is disabled.
    bool shown() const;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

/// A UI image: a plain or rounded panel, or one of the icons the front end draws in code.
class Image : public Graphic {
public:
    /// Icon the front end draws ("panel", "round", "star", "coin", "pedal", "brake", "wheel",
    /// "arrow-left", "arrow-right", "lamp", "fuel", "horn", "beam", "indicator-left", ...).
    std::string icon = "panel";
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1
    float cornerRadius = 12.0f;
};

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 36.0f;  // canvas units
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

struct PointerEvent {
    int fingerId = 0;
    Vec2 position;  // canvas units
    Vec2 pressPosition;
};

/// Receives pointer events for the UI element of its object (or of a child).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Released over the same element it was pressed on.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
};

/// A pressable element. Click fires on release over the button; down and up bind hold buttons.
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick, onPointerDown, onPointerUp;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
};

/// A one-line text editor. Any text is kept as typed (up to `characterLimit` if set).
class InputField : public Component, public PointerHandler {
public:
    std::string text;
    int characterLimit = 0;  // 0: none
    bool focused = false;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    void SetText(std::string t);
    void OnPointerClick(const PointerEvent&) override;
    /// Feeds typed text and editing keys; called by the UI system while focused.
    void Type(std::string_view utf8);
    void Backspace();
    void EndEdit();
};

class Slider : public Component, public PointerHandler {
public:
    float minValue = 0.0f, maxValue = 1.0f;
    bool wholeNumbers = false;
    float value() const { return value_; }
    void SetValue(float v);
    std::vector<std::function<void(float)>> onValueChanged;
    void OnPointerDown(const PointerEvent& e) override { Drag(e); }
    void OnDrag(const PointerEvent& e) override { Drag(e); }

private:
    void Drag(const PointerEvent& e);
    float value_ = 0.0f;
};

/// Animation state machine parameters. The front end reads them to pose gates, panels and signs.
class Animator : public Component {
public:
    using Registry = Animator;
    bool GetBool(std::string_view name) const;
    void SetBool(std::string_view name, bool v);
    int GetInteger(std::string_view name) const;
    void SetInteger(std::string_view name, int v);

private:
    struct Param {
        std::string name;
        int value;
    };
    std::vector<Param> params_;
};

/// A text drawn in the world (licence plates).
class TextMesh : public Component {
public:
    using Registry = TextMesh;
    std::string text;
    Color color = Color::Black();
    float characterSize = 0.1f;  // metres
};

/// Immediate-mode on-screen buttons, drawn and hit every GUI pass.
class ImmediateGui {
public:
    /// Draws a button (rect in 1920 × 1080 units) and returns true in the frame it is pressed.
    bool Button(Rect r, std::string_view label);
    struct Item {
        Rect rect;
        std::string label;
    };
    const std::vector<Item>& items() const { return items_; }
    // ---- driven by the engine ----
    void BeginFrame(bool pressed, Vec2 canvasPos);

private:
    std::vector<Item> items_;
    bool pressed_ = false;
    Vec2 pos_{};
};

/// Turns touches into pointer events on the topmost shown element under each finger.
class UiSystem final : public SceneSystem {
public:
    explicit UiSystem(Scene& s) : SceneSystem(s) {}
    int order() const override { return -100; }
    void EarlyFrame() override;
    void OnObjectDestroyed(GameObject& o) override;

    /// Topmost shown raycast target under a canvas point, or null.
    GameObject* HitTest(Vec2 canvasPos) const;
    /// Canvas width for the current screen (height 1080).
    float canvasWidth() const;
    Vec2 ScreenToCanvas(Vec2 screenBottomLeft) const;

    // Scripted presses, bypassing hit testing; they act only on a shown object.
    bool Press(GameObject& o);
    bool Down(GameObject& o);
    bool Up(GameObject& o);
    /// True when the object has a shown graphic (the object itself or, for a button without an
    /// image of its own, a child's) and no disabled canvas above it.
    static bool IsShown(const GameObject& o);

    /// Every shown graphic in draw order (canvas order, then depth first), for the front end.
    std::vector<Graphic*> DrawList() const;

private:
    PointerEvent CentreEvent(const GameObject& o) const;
    struct Press_ {
        int fingerId;
        GameObject* target;
        Vec2 start;
    };
    std::vector<Press_> presses_;
    InputField* focused_ = nullptr;
};

}  // namespace cp
