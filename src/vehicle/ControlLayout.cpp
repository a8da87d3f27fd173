/*
 * Turns groups of screen objects into movable controls and places them from a saved text. `Gather`
 * records each group as it stands on the reference screen; `Home` and `Parse` give one spot per
 * item, in the order of `items`, and the other methods rely on that order. `RectOn` carries a spot
 * to a real screen, `Fault` tests the result there, and `Apply` writes it into the rect
 * transforms. `Start` and `Update` run that path through `Choose`, at the start and again when the
 * screen changes.
 */
#include "vehicle/ControlLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace carpark {

namespace {

constexpr float kRounding = 0.5f;  // canvas units of slack for the rules, as the screen's own checks allow

/// Distance between two rectangles, 0 when they touch or overlap.
float Gap(const cp::Rect& a, const cp::Rect& b) {
    // At most one of the two differences is positive, and both are negative when the spans
    // overlap, hence the floor of 0. Rectangles apart on both axes are measured corner to corner:
    // 30 across and 40 down give 50.
    const float dx = std::max({0.0f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    const float dy = std::max({0.0f, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    return std::hypot(dx, dy);
}

bool Inside(const cp::Rect& r, const cp::Rect& area) {
    return r.x >= area.x - kRounding && r.y >= area.y - kRounding && r.x + r.w <= area.x + area.w + kRounding &&
           r.y + r.h <= area.y + area.h + kRounding;
}

/// How far a corner of the safe area on this screen is from where it is on the reference.
cp::Vec2 CornerShift(const cp::CanvasFrame& f, int cx, int cy) {
    // Corner 0 moves with the safe area's origin, corner 1 with its far edge. With a safe area
    // from x = 100 and 2200 wide, the right corner goes from 1920 to 2300, a shift of 100 + (2200
    // - 1920) = 380.
    return {f.safe.x + static_cast<float>(cx) * (f.safe.w - cp::kCanvasWidth),
            f.safe.y + static_cast<float>(cy) * (f.safe.h - cp::kCanvasHeight)};
}

bool TakesTouches(const cp::GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<const cp::PointerHandler*>(c.get())) return true;
    return false;
}

// Records the placement as it stands in the parent, not a world rectangle, because the parent
// carries the child along. A child without a RectTransform is skipped together with everything
// below it.
void GatherNested(ControlLayout::Item& item, cp::GameObject& o) {
    for (cp::Transform* c : o.transform().children()) {
        auto* rt = c->gameObject().GetComponent<cp::RectTransform>();
        if (!rt) continue;
        ControlLayout::Part p{rt, {rt->position.x, rt->position.y, rt->size.x, rt->size.y}, true};
        if ((p.text = c->gameObject().GetComponent<cp::Text>())) p.fontSize = p.text->fontSize;
        item.parts.push_back(p);
        GatherNested(item, c->gameObject());
    }
}

}  // namespace

// Compares the floats exactly, so even the slightest change counts as another screen and has the
// layout checked again.
bool SameScreen(const cp::CanvasFrame& a, const cp::CanvasFrame& b) {
    return a.scale == b.scale && a.size.x == b.size.x && a.size.y == b.size.y && a.safe.x == b.safe.x &&
           a.safe.y == b.safe.y && a.safe.w == b.safe.w && a.safe.h == b.safe.h;
}

// Works in two passes, since a part's offset is measured from the top left of the whole group,
// which is known only once every object has been joined into `home`. Null objects and those
// without a RectTransform are left out.
ControlLayout::Item ControlLayout::Gather(std::string id, const std::vector<cp::GameObject*>& objects) {
    Item item{std::move(id), {}, {}};
    const cp::CanvasFrame reference;
    bool first = true;
    for (cp::GameObject* o : objects) {
        auto* rt = o ? o->GetComponent<cp::RectTransform>() : nullptr;
        if (!rt) continue;
        const cp::Rect r = rt->WorldRect(reference);
        if (first) {
            item.home = r;
            first = false;
        } else {
            // The far edges are taken before x and y move, because w and h still count from the
            // old corner. Joining 50..200 to 100..300 gives x1 = 300, then x = 50 and w = 250.
            const float x1 = std::max(item.home.x + item.home.w, r.x + r.w),
                        y1 = std::max(item.home.y + item.home.h, r.y + r.h);
            item.home.x = std::min(item.home.x, r.x);
            item.home.y = std::min(item.home.y, r.y);
            item.home.w = x1 - item.home.x;
            item.home.h = y1 - item.home.y;
        }
    }
    for (cp::GameObject* o : objects) {
        auto* rt = o ? o->GetComponent<cp::RectTransform>() : nullptr;
        if (!rt) continue;
        const cp::Rect r = rt->WorldRect(reference);
        Part p{rt, {r.x - item.home.x, r.y - item.home.y, r.w, r.h}, false};
        if ((p.text = o->GetComponent<cp::Text>())) p.fontSize = p.text->fontSize;
        p.touched = TakesTouches(*o);
        item.parts.push_back(p);
        GatherNested(item, *o);
    }
    return item;
}

// The most demanding pressed part decides: with `minSide` 156, a part of 200 by 120 needs 156 /
// 120 = 1.3. An item with no pressed top part gives 0, so no lower limit.
float ControlLayout::MinScale(size_t item) const {
    float smallest = 0.0f;
    for (const Part& p : items[item].parts)
        if (p.touched && !p.nested) smallest = std::max(smallest, minSide / std::min(p.at.w, p.at.h));
    return smallest;
}

std::vector<ControlLayout::Spot> ControlLayout::Home() const {
    std::vector<Spot> spots;
    for (const Item& it : items) {
        const cp::Vec2 c = it.home.center();
        spots.push_back(
            {it.home.x, it.home.y, 1.0f, c.x < cp::kCanvasWidth * 0.5f ? 0 : 1, c.y < cp::kCanvasHeight * 0.5f ? 0 : 1});
    }
    return spots;
}

// Starts from the home spots and overwrites only entries that read completely, so a bad entry
// costs one item its place and not the whole layout. If an id comes twice, the later good entry
// wins.
std::vector<ControlLayout::Spot> ControlLayout::Parse(std::string_view text) const {
    std::vector<Spot> spots = Home();
    // "id x y scale cornerX cornerY", one entry per item, entries parted by ';'.
    while (!text.empty()) {
        const size_t end = std::min(text.find(';'), text.size());
        std::string_view entry = text.substr(0, end);
        // The last entry has no ';' after it, so the step past the separator is capped at the end
        // of the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        std::vector<std::string_view> words;
        while (!entry.empty()) {
            const size_t b = entry.find_first_not_of(' ');
            if (b == std::string_view::npos) break;
            entry.remove_prefix(b);
            const size_t e = std::min(entry.find(' '), entry.size());
            words.push_back(entry.substr(0, e));
            entry.remove_prefix(e);
        }
        if (words.size() != 6) continue;
        auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == words[0]; });
        if (it == items.end()) continue;
        float v[3];
        int corner[2];
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            auto [p, ec] = std::from_chars(words[1 + k].data(), words[1 + k].data() + words[1 + k].size(), v[k]);
            // The whole word must be used up, so "12px" is refused, and the finite test is needed
            // because from_chars also reads "inf" and "nan".
            ok = ec == std::errc() && p == words[1 + k].data() + words[1 + k].size() && std::isfinite(v[k]);
        }
        for (int k = 0; k < 2 && ok; ++k) {
            ok = words[4 + k] == "0" || words[4 + k] == "1";
            corner[k] = words[4 + k] == "1" ? 1 : 0;
        }
        if (!ok || v[2] <= 0.0f) continue;
        spots[static_cast<size_t>(it - items.begin())] = {v[0], v[1], v[2], corner[0], corner[1]};
    }
    return spots;
}

// Writes what `Parse` reads. An id must hold neither a space nor ';', or its entry would be split
// wrongly and the item would return home.
std::string ControlLayout::Format(const std::vector<Spot>& spots) const {
    std::string out;
    auto number = [&out](float f) {
        char buf[32];
        // The shortest text that reads back as exactly this float: a saved layout fits as it did.
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
        out.append(buf, ec == std::errc() ? p : buf);
    };
    for (size_t i = 0; i < items.size() && i < spots.size(); ++i) {
        if (!out.empty()) out += ';';
        out += items[i].id;
        for (float f : {spots[i].x, spots[i].y, spots[i].scale}) {
            out += ' ';
            number(f);
        }
        out += spots[i].cornerX ? " 1" : " 0";
        out += spots[i].cornerY ? " 1" : " 0";
    }
    return out;
}

// The size depends on the scale alone; the screen only shifts the position.
cp::Rect ControlLayout::RectOn(const cp::CanvasFrame& frame, size_t item, const Spot& s) const {
    const cp::Rect& home = items[item].home;
    const cp::Vec2 shift = CornerShift(frame, s.cornerX, s.cornerY);
    return {s.x + shift.x, s.y + shift.y, home.w * s.scale, home.h * s.scale};
}

// The inverse of `RectOn`. On a safe area from x = 100 and 2200 wide, a rectangle at x = 2000, 200
// wide, has its centre at 2100, right of the middle at 1200; it takes the right corner, and x
// becomes 2000 - 380 = 1620.
ControlLayout::Spot ControlLayout::SpotFor(const cp::CanvasFrame& frame, size_t item, const cp::Rect& r) const {
    const cp::Rect& home = items[item].home;
    // The corner it is nearest on this screen is the one it keeps to on every other.
    const cp::Vec2 c = r.center();
    Spot s;
    s.cornerX = c.x < frame.safe.x + frame.safe.w * 0.5f ? 0 : 1;
    s.cornerY = c.y < frame.safe.y + frame.safe.h * 0.5f ? 0 : 1;
    const cp::Vec2 shift = CornerShift(frame, s.cornerX, s.cornerY);
    s.x = r.x - shift.x;
    s.y = r.y - shift.y;
    s.scale = home.w > 0.0f ? r.w / home.w : 1.0f;
    return s;
}

// Returns the first broken rule. The count comes first because the loop indexes both lists
// together. `LayoutEditor` looks for "safe area" in this text to choose the player's message, so
// keep those words when rewording.
std::optional<std::string> ControlLayout::Fault(const cp::CanvasFrame& frame, const std::vector<Spot>& spots) const {
    if (spots.size() != items.size())
        return "the layout has " + std::to_string(spots.size()) + " controls, not " + std::to_string(items.size());
    std::vector<cp::Rect> rects;
    for (size_t i = 0; i < items.size(); ++i) {
        const cp::Rect r = RectOn(frame, i, spots[i]);
        const std::string& id = items[i].id;
        if (spots[i].scale > maxScale + 1e-4f) return id + " is larger than the largest size";
        if (spots[i].scale < MinScale(i) - 1e-4f) return id + " is smaller than a thumb";
        if (!Inside(r, frame.safe)) return id + " leaves the safe area";
        // `rects` holds only the items already passed, so each pair is measured once and `j` also
        // names the other item.
        for (size_t j = 0; j < rects.size(); ++j)
            if (Gap(r, rects[j]) < gap - kRounding) return id + " is too near " + items[j].id;
        for (cp::GameObject* o : fixed) {
            auto* rt = o ? o->GetComponent<cp::RectTransform>() : nullptr;
            if (rt && Gap(r, rt->WorldRect(frame)) < gap - kRounding) return id + " is too near " + o->name();
        }
        rects.push_back(r);
    }
    return std::nullopt;
}

// Does not test the rules; callers do that first. Sizes come from the values kept by `Gather`, not
// from the present ones, so repeated calls do not pile up scale. A list of the wrong length
// changes nothing.
void ControlLayout::Apply(const std::vector<Spot>& spots) {
    if (spots.size() != items.size()) return;
    spots_ = spots;
    for (size_t i = 0; i < items.size(); ++i) {
        const Spot& s = spots[i];
        const cp::Vec2 corner{static_cast<float>(s.cornerX), static_cast<float>(s.cornerY)};
        for (const Part& p : items[i].parts) {
            if (!p.rect) continue;
            cp::RectTransform& rt = *p.rect;
            const cp::Vec2 size{p.at.w * s.scale, p.at.h * s.scale};
            if (p.nested) {
                rt.position = {p.at.x * s.scale, p.at.y * s.scale};
            } else {
                // Pinned by its corner: on the reference it stands at its rectangle, elsewhere it
                // keeps its distance to that corner of the safe area.
                rt.anchor = rt.pivot = corner;
                // For corner 1 this is the part's far edge measured from the far edge of the
                // reference: left 1620 and width 200 give 1620 + 200 - 1920 = -100, which is 100
                // inside the right edge. For corner 0 the second term vanishes.
                rt.position = {s.x + p.at.x * s.scale + corner.x * (size.x - cp::kCanvasWidth),
                               s.y + p.at.y * s.scale + corner.y * (size.y - cp::kCanvasHeight)};
            }
            rt.size = size;
            if (p.text) p.text->fontSize = p.fontSize * s.scale;
        }
    }
}

// The frame is noted even when the stored layout is refused, so `Update` does not repeat the check
// every frame. The store is only read here.
void ControlLayout::Choose(const cp::CanvasFrame& frame) {
    placedOn_ = frame;
    const std::vector<Spot> stored = Parse(prefs().GetString(keys::ControlLayout));
    Apply(Fits(frame, stored) ? stored : Home());
}

void ControlLayout::Start() {
    if (fromStore) Choose(scene().System<cp::UiSystem>().frame());
}

void ControlLayout::Update() {
    if (!fromStore) return;
    const cp::CanvasFrame frame = scene().System<cp::UiSystem>().frame();
    if (!placedOn_ || !SameScreen(*placedOn_, frame)) Choose(frame);
}

}  // namespace carpark
