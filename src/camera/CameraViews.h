#pragma once
// Which view a car's camera shows, and the only thing that sets its chase view. The player picks
// one of the views on the camera button (a chase, a higher and steeper chase, straight above the
// car); the pick is remembered in "CameraView". While the car reverses a rear view, looking out
// of its back over guide lines on the ground, stands in for it unless "RearView" is off; the
// camera button leaves the rear view until the next time reverse is chosen. From one view to the
// next the camera eases, so a change never jumps the picture.
#include "camera/ChaseView.h"
#include "platform/engine/Component.h"

namespace cp {
class Camera;
}

namespace carpark {

class CameraSwitch;
class CameraTouch;
class ReverseGuides;
class ViewPreset;

class CameraViews : public cp::Component {
public:
    ChaseView* chase = nullptr;
    cp::Camera* camera = nullptr;
    /// The touch orbit, on only in views that it turns.
    CameraTouch* orbit = nullptr;
    /// Cycles the picked views: objects carrying a ViewPreset, their names the button's caption.
    CameraSwitch* views = nullptr;
    /// The view out of the back while reversing, and the lines it shows; either may be absent.
    ViewPreset* rear = nullptr;
    ReverseGuides* guides = nullptr;
    float blendTime = 0.4f;  // seconds from one view to the next
    /// A view to show in place of the picked one, not remembered (a replay's choice); -1: none.
    int shownOverride = -1;

    CameraViews();
    void Start() override;
    void FixedUpdate() override;

    /// The camera button: out of the rear view while it shows, else on to the next view.
    void Next();
    /// The preset the camera is showing or easing to.
    const ViewPreset* Target() const;
    /// True while the rear view stands in for the picked one.
    bool rearShown() const { return Target() == rear && rear; }
    /// The view as placed in this step (between two presets while easing).
    const ChaseView::View& current() const { return current_; }

private:
    ChaseView::View current_{}, from_{};
    float fromFov_ = 60.0f;
    const ViewPreset* target_ = nullptr;
    float clock_ = 0.0f;          // seconds since the target changed
    bool rearDismissed_ = false;  // the button left the rear view during this reverse
    const ViewPreset* Picked() const;
    ChaseView::View Aimed(const ViewPreset& p) const;
    void Apply(float dt);
    void Caption(const ViewPreset* shown);
};

}  // namespace carpark
