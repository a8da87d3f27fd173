#pragma once
// The touch orbit: a drag turns the camera about its vertical axis, faster the farther the finger
// is from where the drag began.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/input/Input.h"

namespace cp {
class GameObject;
}

namespace carpark {

class CameraTouch : public cp::Component {
public:
    std::optional<cp::Touch> initTouch;
    cp::GameObject* Cam = nullptr;
    float rotY = 0.0f;  // degrees
    float rotSpeed = 0.5f;  // degrees per pixel of offset per second
    float dir = -1.0f;

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace carpark
