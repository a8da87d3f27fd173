#pragma once
// One of the views a car's camera offers: an empty object under the camera that carries where
// the camera sits for it. The camera button shows one of them at a time (CameraSwitch), and its
// object's name is the button's caption.
#include "camera/ChaseView.h"
#include "platform/engine/Component.h"

namespace carpark {

class ViewPreset : public cp::Component {
public:
    ChaseView::View view;
    float fieldOfView = 60.0f;  // degrees, vertical
    /// The touch orbit turns this view (a chase); a view from above or out of the back does not.
    bool orbit = true;
    /// Straight above the car: the player may have it keep north at the top of the screen.
    bool fromAbove = false;
};

}  // namespace carpark
