#pragma once
// The camera touch area: "Touch" is 1 between its press and its release.
#include "platform/engine/Component.h"

namespace carpark {

class TouchTrigger : public cp::Component {
public:
    void TouchOn();
    void TouchOff();
};

}  // namespace carpark
