#pragma once
#include "platform/engine/Component.h"

namespace cp {
class GameObject;
}

namespace carpark {

/// The goals page: a tick next to every goal already paid.
class Goals : public cp::Component {
public:
    cp::GameObject* tick1 = nullptr;
    cp::GameObject* tick2 = nullptr;
    cp::GameObject* tick3 = nullptr;
    cp::GameObject* tick4 = nullptr;
    cp::GameObject* tick5 = nullptr;
    cp::GameObject* tick6 = nullptr;
    cp::GameObject* tick7 = nullptr;
    cp::GameObject* tick8 = nullptr;

    void Update() override;
};

}  // namespace carpark
