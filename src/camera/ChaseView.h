#pragma once
// Where the camera of a chase rig sits. The camera hangs from the touch orbit's pivot (which
// hangs from the rig that follows the car); this component is the one place that puts it there:
// a view (how high, how far behind, how steeply it looks down, from which side), pulled in
// towards the car in front of anything solid between the two, so no wall or parked van fills
// the screen. Another view of the car is another `View`: a high chase is higher and steeper, a
// view from above has a pitch of 90 and no distance, a rear view a yaw of 180.
#include <limits>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace carpark {

class CarCam;

class ChaseView : public cp::Component {
public:
    /// Placement in the frame of the pivot the camera hangs from (its origin is at the car's
    /// ground point, its forward the rig's heading).
    struct View {
        float height = 3.0f;      // metres above the ground point
        float distance = 7.4f;    // metres behind it
        float pitch = 14.0f;      // degrees down
        float lookHeight = 1.6f;  // metres: the point over the car that must stay in sight
        float yaw = 0.0f;         // degrees about the vertical: 180 looks back at the car from ahead
    };
    View view;
    /// The rig whose car is looked at; the car's own body never blocks the view.
    CarCam* rig = nullptr;
    float clearance = 0.3f;    // metres kept between the camera and what it is pulled in front of
    float minDistance = 1.0f;  // metres: never nearer the look point than this
    float backOutRate = 1.5f;  // 1/s: a pulled-in camera backs out this share of the way per second

    ChaseView();
    void Start() override;
    void FixedUpdate() override;

    /// Share of the view's line (look point to camera) the camera has now: 1 unobstructed.
    float reach() const { return reach_; }

private:
    float reach_ = 1.0f;
    // The turns of the view's yaw and pitch, and the angles they were worked out for.
    float turnsFor_[2] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    cp::Quat side_{}, tilt_{};
    void Place(float dt);
};

}  // namespace carpark
