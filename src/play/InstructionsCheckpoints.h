#pragma once
#include "platform/engine/Component.h"

namespace cp {
class GameObject;
}

namespace carpark {

/// The instruction panel of the first city level, shown at its start until the player asks not to.
/// While it is up the game is frozen, so the countdown waits for the player to read it. It starts
/// after the components that set the game running at start-up (lower runs earlier).
class InstructionsCheckpoints : public cp::Component {
public:
    static constexpr int kExecutionOrder = 10000;
    cp::GameObject* InstructionsBlock = nullptr;

    InstructionsCheckpoints() { SetExecutionOrder(kExecutionOrder); }

    void Start() override;
    void OK();
    /// Never shows the panel again ("Instructions" := 1).
    void DontShowAgain();
};

}  // namespace carpark
