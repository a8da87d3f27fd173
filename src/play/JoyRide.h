#pragma once
#include "platform/engine/Component.h"

namespace cp {
class GameObject;
}

namespace carpark {

/// Hides the task objects of a scene in free roam, shows them otherwise (every frame).
class JoyRide : public cp::Component {
public:
    cp::GameObject* Cars = nullptr;
    cp::GameObject* Spots = nullptr;
    cp::GameObject* Levels = nullptr;
    cp::GameObject* Failed = nullptr;
    cp::GameObject* Passed = nullptr;

    void Update() override;
};

}  // namespace carpark
