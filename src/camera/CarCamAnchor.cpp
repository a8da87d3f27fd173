/*
 * Tells a surviving rig its car is gone; a rig destroyed earlier has already nulled the pointer.
 */
#include "camera/CarCamAnchor.h"

#include "camera/CarCam.h"

namespace carpark {

void CarCamAnchor::OnDestroy() {
    if (rig) rig->CarGone();
}

}  // namespace carpark
