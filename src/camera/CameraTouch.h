#pragma once
// The touch orbit: a drag turns the camera about its vertical axis, by how far the finger has
// moved since the drag began.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/input/Input.h"

namespace cp {
class GameObject;
}

namespace carpark {

/// Only one finger drives the orbit: the one whose press began on `area` (with no area, the first
/// finger down), and only while "Touch" is 1. Fingers on the pedals or the steering wheel never
/// turn the view, now or later.
///
/// The drag is read in every fixed step and again in every frame (Update), and applied in fixed
/// steps: a drag that begins or ends in a frame without a physics step (most frames at 120 or
/// 144 Hz) still counts, and one in a frame with a step turns the view in that step.
class CameraTouch : public cp::Component {
public:
    /// The touch at which the current drag began; cleared when it ends.
    std::optional<cp::Touch> initTouch;
    cp::GameObject* Cam = nullptr;
    /// The camera's touch area of the driving screen; null: any first finger.
    cp::GameObject* area = nullptr;
    float rotY = 0.0f;       // degrees: the yaw of `Cam` about its parent's vertical axis
    float rotSpeed = 0.25f;  // degrees per canvas unit (1/1080 of the screen height) of drag
    float dir = -1.0f;       // -1: a drag to the left raises the yaw

    CameraTouch();
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    float yawAtStart_ = 0.0f;  // rotY when the drag began
    cp::Vec2 latest_{};        // where the dragging finger is, screen pixels
    bool ended_ = false;       // the finger lifted; the next step applies its last move, then ends the drag
    bool drives_ = false;      // "Touch" was 1 while this drag's finger was down
    /// Takes this frame's touches: the drag's first finger, where it is, whether it lifted.
    void Latch();
};

}  // namespace carpark
