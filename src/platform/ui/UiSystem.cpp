/*
 * Routes touches and scripted presses to handlers on UI objects, and works out the draw order that
 * hit testing reads backwards. EarlyFrame maps a touch to canvas space, finds the topmost graphic
 * there, climbs to the nearest object with a handler and hands it the event through Send. A touch
 * that lands is kept in presses_, so its moves and release go to the object it began on, wherever
 * the finger is by then. Scripted presses skip the hit test but end in the same Send, so the
 * observer and the held count see both kinds. Typed text goes to focused_ once the touches are
 * done.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace cp {

namespace {
/// Counts a finger, key or script holding the object's image down (its pressed look).
void Hold(GameObject& o, int change) {
    // A count rather than a flag: with a finger and a key both down it is 2, and letting one go
    // leaves 1, still pressed. The clamp stops a stray release from going below zero and
    // swallowing the next press.
    if (auto* img = o.GetComponent<Image>()) img->held = std::max(0, img->held + change);
}

PointerHandler* HandlerOf(GameObject& o) {
    for (auto& c : o.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
            // A disabled handler is passed over, so a later component or, through EventTarget, an
            // ancestor can take the event.
            if (auto* comp = dynamic_cast<Component*>(h); comp && !comp->enabled()) continue;
            return h;
        }
    return nullptr;
}

/// The object that takes events for a hit: the hit object or its nearest ancestor with a handler.
GameObject* EventTarget(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (HandlerOf(t->gameObject())) return &t->gameObject();
    return nullptr;
}

int CanvasOrder(const GameObject& o) {
    int order = 0;
    // Each canvas on the way up overwrites the last, so the outermost one decides: a canvas of
    // order 5 inside one of order 1 draws at 1. Without a canvas the order is 0.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (auto* cv = t->gameObject().GetComponent<Canvas>()) order = cv->sortingOrder;
    return order;
}
}  // namespace

CanvasFrame UiSystem::frame() const { return CanvasFrame::Of(scene().engine().screen()); }

Vec2 UiSystem::ScreenToCanvas(Vec2 p) const {
    const Screen& s = scene().engine().screen();
    // Screen points have their origin at the bottom left, but the frame wants y from the top: on a
    // screen 720 high, y = 700 becomes 20.
    return frame().ToCanvas({p.x, static_cast<float>(s.height) - p.y});
}

std::vector<Graphic*> UiSystem::DrawList() const {
    struct Entry {
        int canvasOrder;
        size_t seq;
        Graphic* g;
    };
    std::vector<Entry> entries;
    size_t seq = 0;
    // Only the trees that hold a graphic are walked (not the streets and cars of the level).
    std::vector<const GameObject*> roots;
    for (Graphic* gr : scene().Registered<Graphic>()) {
        const Transform* t = &gr->transform();
        while (t->parent()) t = t->parent();
        roots.push_back(&t->gameObject());
    }
    std::sort(roots.begin(), roots.end(),
              [](const GameObject* a, const GameObject* b) { return a->sequence() < b->sequence(); });
    // Three graphics under one root have pushed it three times. Only neighbours are dropped here,
    // so the sort must come first; a root left in twice would have its whole tree drawn twice.
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    // Depth first from each root, roots in scene order: later siblings draw on top.
    std::vector<const Transform*> stack;
    for (const GameObject* o : roots) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        stack.push_back(&o->transform());
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            const GameObject& g = t->gameObject();
            if (!g.activeInHierarchy()) continue;
            bool canvasOff = false;
            for (auto& c : g.components())
                if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && !cv->enabled()) canvasOff = true;
            // Skips the children too, as they are pushed further down. All components are checked
            // before any graphic is added, because the canvas may come after a graphic in the
            // list.
            if (canvasOff) continue;
            for (auto& c : g.components())
                if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled())
                    entries.push_back({CanvasOrder(g), seq++, gr});
            auto& ch = t->children();
            // The stack gives back the last one pushed, so children A, B go in as B, A and A is
            // visited first.
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
        }
    }
    // Canvas order outranks the walk: entries with orders 0, 1, 0 and seq 0, 1, 2 come out as seq
    // 0, 2, 1.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {  // seq breaks every tie
        return a.canvasOrder != b.canvasOrder ? a.canvasOrder < b.canvasOrder : a.seq < b.seq;
    });
    std::vector<Graphic*> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.g);
    return out;
}

GameObject* UiSystem::HitTest(Vec2 canvasPos) const {
    auto list = DrawList();
    const CanvasFrame f = frame();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        auto* rt = g->gameObject().GetComponent<RectTransform>();
        // The graphic's own object is returned even if it has no handler, so a plain panel still
        // covers what lies beneath it. A graphic without a RectTransform cannot be hit.
        if (rt && rt->WorldRect(f).Contains(canvasPos)) return &g->gameObject();
    }
    return nullptr;
}

bool UiSystem::IsShown(const GameObject& o) {
    if (!o.activeInHierarchy() || o.destroyed() || UnderDisabledCanvas(o)) return false;
    bool hasGraphic = false;
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            hasGraphic = true;
            if (g->enabled()) return true;
        }
    // An object with no graphic of its own passes, without a look at its children; one whose
    // graphics are all disabled does not.
    return !hasGraphic;
}

PointerEvent UiSystem::CentreEvent(const GameObject& o) const {
    // A scripted press lands on the middle of the element, as a finger would.
    PointerEvent e{};
    if (auto* rt = o.GetComponent<RectTransform>()) e.position = e.pressPosition = rt->WorldRect(frame()).center();
    return e;
}

GameObject* UiSystem::TapTarget(const GameObject& o) const {
    if (!IsShown(o)) return nullptr;
    return EventTarget(HitTest(CentreEvent(o).position));
}

GameObject* UiSystem::PressedBy(int fingerId) const {
    for (const Press_& pr : presses_)
        if (pr.fingerId == fingerId && !pr.target->destroyed()) return pr.target;
    return nullptr;
}

bool UiSystem::Reachable(const GameObject& o) const {
    // Asked only when a press starts. Up, Deliver and the later phases of a touch skip it, so a
    // press under way can still end after the limit is set.
    return !fingersOnlyUnder || o.transform().IsChildOf(fingersOnlyUnder->transform());
}

bool UiSystem::Press(GameObject& o) {
    if (!IsShown(o) || !Reachable(o)) return false;
    PointerHandler* h = HandlerOf(o);
    if (!h) return false;
    // Worked out once, so all three events carry the same point even if the down handler moves the
    // element.
    PointerEvent e = CentreEvent(o);
    Send(o, *h, EventKind::Down, e);
    // The down handler may have switched the scene or hidden the object; the release still goes out.
    Send(o, *h, EventKind::Up, e);
    Send(o, *h, EventKind::Click, e);
    // A field pressed by a script takes the typing, as one tapped does.
    if (auto* field = o.GetComponent<InputField>(); field && field->focused && !o.destroyed()) focused_ = field;
    return true;
}

bool UiSystem::Down(GameObject& o) {
    if (!IsShown(o) || !Reachable(o)) return false;
    PointerHandler* h = HandlerOf(o);
    if (!h) return false;
    Send(o, *h, EventKind::Down, CentreEvent(o));
    return true;
}

// Does not ask whether the object is shown or reachable: a control hidden while held must still
// get its release, or its held count would stay up.
bool UiSystem::Up(GameObject& o) {
    PointerHandler* h = HandlerOf(o);
    if (o.destroyed()) return false;
    if (!h) {
        Hold(o, -1);  // its handler went while it was held: it is let go all the same
        return false;
    }
    Send(o, *h, EventKind::Up, CentreEvent(o));
    return true;
}

bool UiSystem::Deliver(GameObject& o, EventKind kind, const PointerEvent& e) {
    PointerHandler* h = o.destroyed() ? nullptr : HandlerOf(o);
    if (!h) return false;
    Send(o, *h, kind, e);
    return true;
}

void UiSystem::Send(GameObject& target, PointerHandler& h, EventKind kind, const PointerEvent& e) {
    // The observer runs before the handler, so events that the handler itself sends are seen after
    // this one.
    if (onEvent) onEvent(target, kind, e);
    if (kind == EventKind::Down || kind == EventKind::Up) Hold(target, kind == EventKind::Down ? 1 : -1);
    switch (kind) {
        case EventKind::Down: h.OnPointerDown(e); break;
        case EventKind::Drag: h.OnDrag(e); break;
        case EventKind::Up: h.OnPointerUp(e); break;
        case EventKind::Click: h.OnPointerClick(e); break;
    }
}

// Drops the raw pointers kept here to the object, which would otherwise dangle. No release or end
// of edit is sent.
void UiSystem::OnObjectDestroyed(GameObject& o) {
    if (fingersOnlyUnder == &o) fingersOnlyUnder = nullptr;
    std::erase_if(presses_, [&](const Press_& pr) { return pr.target == &o; });
    if (focused_ && &focused_->gameObject() == &o) focused_ = nullptr;
}

void UiSystem::EarlyFrame() {
    Engine& engine = scene().engine();
    Input& in = engine.input();
    engine.gui().BeginFrame(in.GetMouseButtonDown(0), ScreenToCanvas(in.mousePosition()));

    // A pressed element may have been destroyed since the finger went down (those already gone
    // were dropped by OnObjectDestroyed).
    std::erase_if(presses_, [](const Press_& pr) { return pr.target->destroyed(); });
    if (focused_ && focused_->gameObject().destroyed()) focused_ = nullptr;

    for (const Touch& t : in.touches()) {
        Vec2 p = ScreenToCanvas(t.position);
        if (t.phase == TouchPhase::Began) {
            GameObject* hit = HitTest(p);
            GameObject* target = EventTarget(hit);
            if (target && !Reachable(*target)) target = nullptr;
            // A touch on nothing, or on anything but the focused field, ends the edit before the
            // new press is sent.
            if (focused_ && (!target || target->GetComponent<InputField>() != focused_)) {
                InputField* f = focused_;
                focused_ = nullptr;
                f->EndEdit();
            }
            if (!target) continue;
            // Recorded before the down event goes out, so PressedBy already answers inside the
            // handler, and a target destroyed there can be found and dropped.
            presses_.push_back({t.fingerId, target, p});
            if (PointerHandler* h = HandlerOf(*target)) Send(*target, *h, EventKind::Down, {t.fingerId, p, p});
        } else {
            auto it =
                std::find_if(presses_.begin(), presses_.end(), [&](const Press_& pr) { return pr.fingerId == t.fingerId; });
            // A finger that went down on nothing stays ignored until it lifts; sliding onto a
            // button does not press it.
            if (it == presses_.end()) continue;
            GameObject* target = it->target;
            // Copied out, since the entry is erased before the release is sent and a handler may
            // change presses_.
            Vec2 start = it->start;
            if (t.phase == TouchPhase::Moved) {
                if (PointerHandler* h = HandlerOf(*target)) Send(*target, *h, EventKind::Drag, {t.fingerId, p, start});
            } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
                presses_.erase(it);
                PointerHandler* h = HandlerOf(*target);
                if (!h) {
                    Hold(*target, -1);
                    continue;
                }
                Send(*target, *h, EventKind::Up, {t.fingerId, p, start});
                // Tested after the up event, so a target that its own up handler hides gets no
                // click. Comparing event targets lets a finger slide from a button's label to its
                // image and still click; a canceled touch never does.
                if (t.phase == TouchPhase::Ended && EventTarget(HitTest(p)) == target) {
                    Send(*target, *h, EventKind::Click, {t.fingerId, p, start});
                    if (auto* f = target->GetComponent<InputField>(); f && f->focused) focused_ = f;
                }
            }
        }
    }
    if (focused_) {
        // A field that has been hidden loses the focus without EndEdit.
        if (!focused_->gameObject().activeInHierarchy()) focused_ = nullptr;
        else {
            // Text goes in before Return is looked at, so letters typed in the same frame are part
            // of the finished edit.
            if (!in.textInput().empty()) focused_->Type(in.textInput());
            if (in.GetKeyDown(Key::Backspace)) focused_->Backspace();
            if (in.GetKeyDown(Key::Return)) {
                InputField* f = focused_;
                // Cleared before the call, so a focus set while EndEdit runs is not wiped
                // afterwards.
                focused_ = nullptr;
                f->EndEdit();
            }
        }
    }
    // The platform's keyboard is open exactly while a field has the focus, beside the field.
    auto* rt = focused_ ? focused_->gameObject().GetComponent<RectTransform>() : nullptr;
    if (rt) {
        const CanvasFrame f = frame();
        const Rect r = f.ToPixels(rt->WorldRect(f));
        in.SetTextEditing(true, {r.x, r.y, r.w, r.h});
    } else {
        // A focused field without a RectTransform still turns text editing on, just with no area
        // given.
        in.SetTextEditing(focused_ != nullptr);
    }
}

}  // namespace cp
