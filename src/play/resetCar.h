#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace cp {
class GameObject;
}

namespace carpark {

/// Puts the selected car back on its wheels: upright, 9 m up and 2 m back along the world axes,
/// then hides the reset button for 2 s of game time.
///
/// The wait is a routine of this component, and routines stop when their object goes inactive:
/// place this component on an object that is neither `Button` nor inside it. If it is, the button
/// is not hidden at all (rather than lost for good) and the fault is logged once.
class resetCar : public cp::Component {
public:
    static constexpr float kLift = 9.0f;      // metres up
    static constexpr float kBack = 2.0f;      // metres towards world -Z
    static constexpr float kHideTime = 2.0f;  // seconds of game time

    /// The level's cars, by carousel index ("Character").
    std::vector<cp::GameObject*> Cars;
    cp::GameObject* Button = nullptr;

    void ResCar();
    cp::Routine ShowButtonLater();

private:
    bool HostsOwnButton() const;
};

}  // namespace carpark
