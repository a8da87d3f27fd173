/*
 * Moves the stored city checkpoint index on by one for each trigger enter.
 */
#include "play/CheckpointLevel.h"

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

void CheckpointLevel::OnTriggerEnter(cp::Collider&) {
    prefs().SetInt(keys::BigCityCheckpoint, prefs().GetInt(keys::BigCityCheckpoint) + 1);
}

}  // namespace carpark
