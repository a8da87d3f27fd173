#pragma once
// A keyboard light switch: each press of the key flips the lights.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/input/Input.h"

namespace cp {
class Light;
}

namespace carpark {

class on_off_light : public cp::Component {
public:
    std::vector<cp::Light*> lights;
    cp::Key keyboard = cp::Key::L;
    void Update() override;
};

}  // namespace carpark
