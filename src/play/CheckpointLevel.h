#pragma once
#include "platform/engine/Component.h"

namespace carpark {

/// One checkpoint of the city route, on its trigger volume: every enter report advances the route.
class CheckpointLevel : public cp::Component {
public:
    void OnTriggerEnter(cp::Collider&) override;
};

}  // namespace carpark
