#pragma once
#include "platform/engine/Component.h"

namespace cp {
class Text;
}

namespace carpark {

/// Shows the coin balance, and puts a negative balance back to 0 (after showing it once).
class CoinsCount : public cp::Component {
public:
    /// Found at start: the text of the object named "Coins".
    cp::Text* Coins = nullptr;

    void Start() override;
    /// Once per physics step.
    void FixedUpdate() override;
};

}  // namespace carpark
