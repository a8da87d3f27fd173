#pragma once
#include "platform/engine/Component.h"

namespace cp {
class Text;
}

namespace carpark {

/// Read-out of the lifetime count of parked bays.
class ParkingTimes : public cp::Component {
public:
    /// Found at start-up: the text of the object named "Parkings(how many)".
    cp::Text* parktimes = nullptr;

    void Start() override;
    void Update() override;
};

}  // namespace carpark
