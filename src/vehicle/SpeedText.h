#pragma once
// A plain speed read-out: the drive model's speed in miles per hour, unrounded.
#include "platform/engine/Component.h"

namespace cp {
class Text;
}

namespace carpark {

class CarController;

class SpeedText : public cp::Component {
public:
    CarController* CarC = nullptr;
    cp::Text* speed = nullptr;

    void Start() override;
    void Update() override;
};

}  // namespace carpark
