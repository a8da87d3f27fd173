#pragma once
// A showcase orbit: while the primary button is held, the pointer's sideways movement turns the
// camera around the target.
#include "platform/engine/Component.h"

namespace cp {
class Transform;
}

namespace carpark {

class CameraScript : public cp::Component {
public:
    bool MouseClick = false;
    float cameraRotateSpeed = 5.0f;
    cp::Transform* RotateTarget = nullptr;
    void Update() override;
};

}  // namespace carpark
