#pragma once
// A keyboard light switch: every press and every release of either key flips the lights.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/input/Input.h"

namespace cp {
class Light;
}

namespace carpark {

class brake_light : public cp::Component {
public:
    std::vector<cp::Light*> lights;
    cp::Key keyboard = cp::Key::Space;
    cp::Key keyboard2 = cp::Key::S;
    void Update() override;
};

}  // namespace carpark
