#pragma once
#include "platform/engine/Component.h"

namespace cp {
class Text;
}

namespace carpark {

/// Says on the failed panel why the level was lost: "CAR WRECKED" when the health is gone, "OUT OF
/// FUEL" when the time ran out on an empty tank, "OUT OF TIME" otherwise.
class FailReason : public cp::Component {
public:
    cp::Text* text = nullptr;
    void Update() override;
};

}  // namespace carpark
