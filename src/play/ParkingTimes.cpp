/*
 * Looks its text up once at start-up, then writes the stored parking count into it every frame.
 */
#include "play/ParkingTimes.h"

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

void ParkingTimes::Start() {
    if (auto* o = scene().Find("Parkings(how many)")) parktimes = o->GetComponent<cp::Text>();
    if (!parktimes) log().ErrorOnce("ParkingTimes.text", "ParkingTimes: no text named \"Parkings(how many)\"");
}

void ParkingTimes::Update() {
    // Large enough: 11 characters of prefix and at most 11 for an int32_t make 22.
    char buf[32];
    ui::SetText(parktimes, play::PrefixedNumber(buf, "PARKINGS : ", prefs().GetInt(keys::Parktimes)));
}

}  // namespace carpark
