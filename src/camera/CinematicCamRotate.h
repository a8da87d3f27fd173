#pragma once
// A slow constant spin about the object's own vertical axis (menu backdrops).
#include "platform/engine/Component.h"

namespace carpark {

class CinematicCamRotate : public cp::Component {
public:
    float speed = 5.0f;  // degrees per second
    void Update() override;
};

}  // namespace carpark
