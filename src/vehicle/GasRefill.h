#pragma once
// A filling station: its trigger shows the refill button while a car is inside.
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class Image;
}

namespace carpark {

class GasRefill : public cp::Component {
public:
    std::vector<cp::Image*> GasRefillButton;

    /// Bound to the refill button: the car's tank fills at 10 units per second until full.
    void RefillGasTank();

    void OnTriggerEnter(cp::Collider& other) override;
    void OnTriggerExit(cp::Collider& other) override;
};

}  // namespace carpark
