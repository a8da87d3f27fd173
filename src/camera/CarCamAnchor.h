#pragma once
// Sits on the car a chase rig follows: the rig lives outside the car's tree, so the car tells it
// when it dies instead of leaving it a dangling pointer.
#include "platform/engine/Component.h"

namespace carpark {

class CarCam;

class CarCamAnchor : public cp::Component {
public:
    CarCam* rig = nullptr;
    void OnDestroy() override;
};

}  // namespace carpark
