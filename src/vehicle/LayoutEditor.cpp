#include "vehicle/LayoutEditor.h"

#include <algorithm>
#include <cmath>

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace carpark {

namespace {

constexpr const char* kHint = "DRAG A CONTROL TO MOVE IT, PINCH IT OR USE THE SLIDER TO SIZE IT";

bool Contains(const cp::Rect& r, cp::Vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h; }

/// How far a point is from a rectangle, 0 inside it.
float Distance(const cp::Rect& r, cp::Vec2 p) {
    const float dx = std::max({0.0f, r.x - p.x, p.x - (r.x + r.w)});
    const float dy = std::max({0.0f, r.y - p.y, p.y - (r.y + r.h)});
    return dx * dx + dy * dy;
}

}  // namespace

cp::CanvasFrame LayoutEditor::Frame() const {
    auto* ui = scene().FindSystem<cp::UiSystem>();
    return ui ? ui->frame() : cp::CanvasFrame{};
}

cp::Rect LayoutEditor::RectOf(size_t item) const { return layout->RectOn(frame_, item, layout->spots()[item]); }

void LayoutEditor::Load() {
    frame_ = Frame();
    const std::vector<ControlLayout::Spot> stored = layout->Parse(prefs().GetString(keys::ControlLayout));
    if (layout->Fits(frame_, stored)) {
        layout->Apply(stored);
        Show(kHint);
    } else {
        // Made on another screen (or spoiled): the level plays the first-run layout here too.
        layout->Apply(layout->Home());
        Show("YOUR LAYOUT DOES NOT FIT THIS SCREEN: HERE IS THE FIRST ONE");
    }
    SyncSlider();
}

void LayoutEditor::Save() { prefs().SetString(keys::ControlLayout, layout->Format(layout->spots())); }

void LayoutEditor::Show(const std::string& text) {
    if (message) message->text = text;
}

void LayoutEditor::SyncSlider() {
    if (!size || !layout || layout->items.empty()) return;
    settingSlider_ = true;
    size->minValue = layout->MinScale(selected_);
    size->maxValue = layout->maxScale;
    size->SetValue(layout->spots()[selected_].scale);
    settingSlider_ = false;
}

void LayoutEditor::Open() {
    if (!layout || layout->items.empty()) return;
    for (cp::Canvas* c : canvases)
        if (c) c->SetEnabled(true);
    open_ = true;
    finger_.reset();
    pinch_.reset();
    for (auto& f : onOpen) f();
    selected_ = std::min(selected_, layout->items.size() - 1);
    Load();
    if (size && size->onValueChanged.empty())
        size->onValueChanged.push_back([this](float v) {
            if (!settingSlider_ && !Resize(selected_, v)) SyncSlider();
        });
}

void LayoutEditor::Close() {
    for (cp::Canvas* c : canvases)
        if (c) c->SetEnabled(false);
    open_ = false;
    finger_.reset();
    pinch_.reset();
}

void LayoutEditor::Reset() {
    if (!layout) return;
    layout->Apply(layout->Home());
    Save();
    SyncSlider();
    Show(kHint);
}

void LayoutEditor::Select(size_t item) {
    if (!layout || item >= layout->items.size()) return;
    selected_ = item;
    SyncSlider();
}

bool LayoutEditor::TryRect(size_t item, const cp::Rect& r) {
    std::vector<ControlLayout::Spot> spots = layout->spots();
    spots[item] = layout->SpotFor(frame_, item, r);
    spots[item].scale = layout->spots()[item].scale;  // a move keeps the size as it is, not as read back from a width
    if (std::optional<std::string> fault = layout->Fault(frame_, spots)) {
        // The player hears what stopped the control, not the names of our objects.
        Show(fault->find("safe area") != std::string::npos ? "THAT IS THE EDGE OF THE SCREEN" : "TOO NEAR ANOTHER CONTROL");
        return false;
    }
    layout->Apply(spots);
    Show(kHint);
    return true;
}

bool LayoutEditor::MoveTo(size_t item, cp::Vec2 to) {
    if (!layout || item >= layout->items.size()) return false;
    const cp::Rect now = RectOf(item);
    // The whole move, or its slide along one edge of whatever stopped it.
    const bool moved = TryRect(item, {to.x, to.y, now.w, now.h}) || TryRect(item, {to.x, now.y, now.w, now.h}) ||
                       TryRect(item, {now.x, to.y, now.w, now.h});
    if (moved) Save();
    return moved;
}

bool LayoutEditor::Resize(size_t item, float scale) {
    if (!layout || item >= layout->items.size()) return false;
    const cp::Rect now = RectOf(item);
    const cp::Rect& home = layout->items[item].home;
    const float w = home.w * scale, h = home.h * scale;
    std::vector<cp::Rect> tries = {{now.x + (now.w - w) * 0.5f, now.y + (now.h - h) * 0.5f, w, h}};
    // Kept to each corner in turn: a control against an edge grows away from it.
    for (float fx : {0.0f, 1.0f})
        for (float fy : {0.0f, 1.0f}) tries.push_back({now.x + (now.w - w) * fx, now.y + (now.h - h) * fy, w, h});
    for (const cp::Rect& r : tries) {
        std::vector<ControlLayout::Spot> spots = layout->spots();
        spots[item] = layout->SpotFor(frame_, item, r);
        spots[item].scale = scale;  // exactly what was asked, not read back from a width
        if (layout->Fits(frame_, spots)) {
            layout->Apply(spots);
            Save();
            Show(kHint);
            return true;
        }
    }
    Show("NO ROOM FOR THAT SIZE HERE");
    return false;
}

void LayoutEditor::OnPointerDown(const cp::PointerEvent& e) {
    if (open_ && finger_ && !pinch_ && e.fingerId != *finger_) {
        // A second finger: the two pinch the chosen control bigger or smaller.
        pinch_ = Pinch{e.fingerId, e.position, std::hypot(e.position.x - held_.x, e.position.y - held_.y),
                       layout->spots()[selected_].scale};
        return;
    }
    if (!open_ || finger_ || !layout || layout->items.empty()) return;
    // The control under the finger, or the nearest within a fingertip of it.
    size_t best = layout->items.size();
    float bestDistance = 60.0f * 60.0f;
    for (size_t i = 0; i < layout->items.size(); ++i) {
        const float d = Contains(RectOf(i), e.position) ? 0.0f : Distance(RectOf(i), e.position);
        if (d <= bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (best == layout->items.size()) return;
    Select(best);
    finger_ = e.fingerId;
    held_ = e.position;
    const cp::Rect r = RectOf(best);
    grabOffset_ = {e.position.x - r.x, e.position.y - r.y};
}

void LayoutEditor::OnDrag(const cp::PointerEvent& e) {
    if (!open_ || !finger_) return;
    if (pinch_) {
        if (e.fingerId == *finger_) held_ = e.position;
        else if (e.fingerId == pinch_->finger) pinch_->at = e.position;
        else return;
        const float apart = std::hypot(pinch_->at.x - held_.x, pinch_->at.y - held_.y);
        if (pinch_->apart < 1.0f) return;  // two fingers on one spot give no measure
        const float scale = std::clamp(pinch_->scale * apart / pinch_->apart, layout->MinScale(selected_), layout->maxScale);
        if (Resize(selected_, scale)) SyncSlider();
        return;
    }
    if (finger_ != e.fingerId) return;
    held_ = e.position;
    MoveTo(selected_, {e.position.x - grabOffset_.x, e.position.y - grabOffset_.y});
}

void LayoutEditor::OnPointerUp(const cp::PointerEvent& e) {
    // Either finger of a pinch lifted ends it; the control is not dragged on by the other.
    if (pinch_ && (e.fingerId == pinch_->finger || e.fingerId == *finger_)) {
        pinch_.reset();
        finger_.reset();
        return;
    }
    if (finger_ == e.fingerId) finger_.reset();
}

void LayoutEditor::Update() {
    if (!open_ || !layout || layout->items.empty()) return;
    // A turned phone or a resized window: what was fitted to the old screen is checked again.
    if (!SameScreen(frame_, Frame())) Load();
    if (sizeFill && size && size->maxValue > size->minValue)
        sizeFill->fillAmount = (size->value() - size->minValue) / (size->maxValue - size->minValue);
    if (highlight) {
        const cp::Rect r = RectOf(selected_);
        const float m = 12.0f;
        highlight->anchor = highlight->pivot = {0, 0};
        highlight->position = {r.x - m - frame_.safe.x, r.y - m - frame_.safe.y};
        highlight->size = {r.w + 2 * m, r.h + 2 * m};
    }
}

}  // namespace carpark
