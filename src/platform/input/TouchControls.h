#pragma once
// The on-screen steering controls: a wheel turned by dragging and left/right arrow buttons. Both
// write the virtual axis "Horizontal" (−1..1), which returns to 0 when released.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace cp {

/// Turn by dragging round its centre; `maxAngle` degrees of wheel turn give full lock.
class SteeringWheelControl : public Component, public PointerHandler {
public:
    float maxAngle = 180.0f;
    /// Degrees per second the wheel returns to centre after release.
    float returnSpeed = 540.0f;
    std::string axis = "Horizontal";
    float angle() const { return angle_; }
    float value() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;

private:
    bool held_ = false;
    float angle_ = 0.0f;
    float lastPointerAngle_ = 0.0f;
    float written_ = 0.0f;  // last value this wheel put on the axis
};

/// A hold button that pushes the axis to `direction` while pressed (eased, as a thumb would).
class AxisButton : public Component, public PointerHandler {
public:
    float direction = 1.0f;  // −1 left, +1 right
    /// Units per second towards full lock while held, and back to 0 after release.
    float sensitivity = 3.0f;
    std::string axis = "Horizontal";

    void OnPointerDown(const PointerEvent&) override { held_ = true; }
    void OnPointerUp(const PointerEvent&) override { held_ = false; }
    void Update() override;
    void OnDisable() override;
    bool held() const { return held_; }

private:
    bool held_ = false;
    float written_ = 0.0f;  // last value this button put on the axis
};

}  // namespace cp
