#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace cp {
class GameObject;
}

namespace carpark {

/// Puts the selected car back on its wheels: upright, on the heading it had, set down at rest on
/// the ground where it is, or on the nearest spot around it where it fits (inside a wall, on a
/// parked car); then hides the reset button for 2 s of game time. A drop would cost health and
/// tumble the chase view, so there is none.
///
/// The wait is a routine of this component, and routines stop when their object goes inactive:
/// place this component on an object that is neither `Button` nor inside it. If it is, the button
/// is not hidden at all (rather than lost for good) and the fault is logged once.
class resetCar : public cp::Component {
public:
    static constexpr float kHideTime = 2.0f;        // seconds of game time
    static constexpr float kSearchRadius = 12.0f;   // metres: how far a free spot is looked for
    static constexpr float kSetDownHeight = 0.05f;  // metres above the ground, for the wheels to settle

    /// The level's cars, by carousel index ("Character").
    std::vector<cp::GameObject*> Cars;
    cp::GameObject* Button = nullptr;
    /// Tag of the surfaces a car may be set down on (not a wall top, a kerb or a van's roof).
    std::string groundTag = "Ground";

    void ResCar();
    cp::Routine ShowButtonLater();

    /// The ground height at which a car of this footprint (half width, half length, metres) fits
    /// at `spot` with heading `yaw` (degrees): level ground (`groundTag`) and nothing else under
    /// the whole of it. False where it does not fit.
    bool FreeSpot(cp::Vec3 spot, float yaw, cp::Vec2 halfSize, const cp::GameObject& car, float& groundY) const;

private:
    bool HostsOwnButton() const;
};

}  // namespace carpark
