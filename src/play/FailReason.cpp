/*
 * While a loss is stored, picks the failure text each frame; lost health is tested before the
 * empty tank.
 */
#include "play/FailReason.h"

#include "core/CarTable.h"
#include "core/Keys.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

void FailReason::Update() {
    auto& p = prefs();
    if (p.GetInt(keys::Lost) != 1) return;
    const int car = p.GetInt(keys::Character);
    // The range test comes first so TankKeyOf gets only valid cars.
    const bool dry = car >= 0 && car < kCarCount && p.GetFloat(TankKeyOf(car)) <= 0.0f;
    if (p.GetFloat(keys::Health) <= 0.0f) ui::SetText(text, "CAR WRECKED");
    else if (dry) ui::SetText(text, "OUT OF FUEL");
    else ui::SetText(text, "OUT OF TIME");
}

}  // namespace carpark
