/*
 * Switches the refill button's images with the trigger; a press only sets the `Refill` preference
 * to 1 and touches no tank directly.
 */
#include "vehicle/GasRefill.h"

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"

namespace carpark {

void GasRefill::RefillGasTank() { prefs().SetInt(keys::Refill, 1); }

void GasRefill::OnTriggerEnter(cp::Collider&) {
    for (cp::Image* img : GasRefillButton)
        if (img) img->SetEnabled(true);
}

void GasRefill::OnTriggerExit(cp::Collider&) {
    for (cp::Image* img : GasRefillButton)
        if (img) img->SetEnabled(false);
}

}  // namespace carpark
