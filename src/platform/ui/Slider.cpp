/*
 * Turns the pointer's horizontal place in the slider's rectangle into a value and tells the
 * listeners when it changes.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace cp {

void Slider::SetValue(float v) {
    // The bounds are sorted because std::clamp needs low <= high, and minValue may be the larger.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    // Copied so that a handler may change the list while it runs.
    auto handlers = onValueChanged;
    for (auto& f : handlers) f(v);
}

void Slider::Drag(const PointerEvent& e) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    auto* ui = scene().FindSystem<UiSystem>();
    Rect r = rt->WorldRect(ui ? ui->frame() : CanvasFrame{});
    if (r.w <= 0) return;
    float t = std::clamp((e.position.x - r.x) / r.w, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

}  // namespace cp
