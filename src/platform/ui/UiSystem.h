#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/PointerHandler.h"

namespace cp {

class GameObject;
class Graphic;
class InputField;

/// Turns touches into pointer events on the topmost shown element under each finger.
class UiSystem final : public SceneSystem {
public:
    explicit UiSystem(Scene& s) : SceneSystem(s) {}
    int order() const override { return -100; }
    void EarlyFrame() override;
    void OnObjectDestroyed(GameObject& o) override;

    /// Topmost shown raycast target under a canvas point, or null.
    GameObject* HitTest(Vec2 canvasPos) const;
    /// How the canvas sits on the current screen.
    CanvasFrame frame() const;
    Vec2 ScreenToCanvas(Vec2 screenBottomLeft) const;

    // Scripted presses, bypassing hit testing; they act only on a shown object.
    bool Press(GameObject& o);
    bool Down(GameObject& o);
    bool Up(GameObject& o);
    enum class EventKind : int { Down, Drag, Up, Click };
    /// Sees every pointer event handed to an element, from a finger or a scripted press
    /// (a replay records them).
    std::function<void(GameObject& target, EventKind kind, const PointerEvent& e)> onEvent;
    /// Hands an event to the element's handler as it was first handed, shown or not (a replay
    /// drives controls that are hidden from the player). False when it takes no events.
    bool Deliver(GameObject& o, EventKind kind, const PointerEvent& e);
    /// While set, fingers and scripted presses reach only the elements under this object (a
    /// replay's bar: the rest of the screen plays by itself).
    GameObject* fingersOnlyUnder = nullptr;

    /// What a finger put down on the middle of the element would press: the element itself, or
    /// whatever covers it there (null when nothing there takes presses).
    GameObject* TapTarget(const GameObject& o) const;
    /// The element a finger's press began on, while that finger is down; else null.
    GameObject* PressedBy(int fingerId) const;
    /// True when the object has a shown graphic (the object itself or, for a button without an
    /// image of its own, a child's) and no disabled canvas above it.
    static bool IsShown(const GameObject& o);

    /// Every shown graphic in draw order (canvas order, then depth first), for the front end.
    std::vector<Graphic*> DrawList() const;

private:
    PointerEvent CentreEvent(const GameObject& o) const;
    bool Reachable(const GameObject& o) const;
    void Send(GameObject& target, PointerHandler& h, EventKind kind, const PointerEvent& e);
    struct Press_ {
        int fingerId;
        GameObject* target;
        Vec2 start;
    };
    std::vector<Press_> presses_;
    InputField* focused_ = nullptr;
};

}  // namespace cp
