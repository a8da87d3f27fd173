#pragma once
// A parked vehicle of the scenery: bumped by the player's car, it puts its hazard lights on.
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class Light;
}

namespace carpark {

class PropVehicleCollision : public cp::Component {
public:
    std::vector<cp::Light*> Hazards;
    void OnCollisionEnter(const cp::Collision& collision) override;
};

}  // namespace carpark
