/*
 * Keeps the touch state in the prefs, as an int 1 or 0.
 */
#include "vehicle/TouchTrigger.h"

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

void TouchTrigger::TouchOn() { prefs().SetInt(keys::Touch, 1); }
void TouchTrigger::TouchOff() { prefs().SetInt(keys::Touch, 0); }

}  // namespace carpark
