/*
 * Declares a slider whose press and drag share one path, so a press jumps straight to the value
 * under the pointer.
 */
#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace cp {

class Slider : public Component, public PointerHandler {
public:
    // If minValue is the larger, the value falls from left to right.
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

}  // namespace cp
