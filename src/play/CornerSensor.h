#pragma once
#include <cstdint>

#include "platform/engine/Component.h"

namespace carpark {

/// What the four corner classes of a bay share: one occupancy flag written by trigger reports.
/// Any collider counts; the physics world reports trigger contacts only where one side has a
/// rigid body, which in a level means the car.
class CornerSensor : public cp::Component {
public:
    /// 1 while some collider is inside the corner volume (as of the last trigger report), else 0.
    int32_t ParkOk = 0;

    /// Every fixed step while a collider stays inside.
    void OnTriggerStay(cp::Collider&) override { ParkOk = 1; }
    /// Clears the flag even if another collider is still inside; its next stay report sets it again.
    void OnTriggerExit(cp::Collider&) override { ParkOk = 0; }
};

}  // namespace carpark
