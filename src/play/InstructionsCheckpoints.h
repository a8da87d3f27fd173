#pragma once
#include "platform/engine/Component.h"

namespace cp {
class GameObject;
}

namespace carpark {

/// The instruction panel of the first city level, shown at its start until the player asks not to.
class InstructionsCheckpoints : public cp::Component {
public:
    cp::GameObject* InstructionsBlock = nullptr;

    void Start() override;
    void OK();
    /// Never shows the panel again ("Instructions" := 1).
    void DontShowAgain();
};

}  // namespace carpark
