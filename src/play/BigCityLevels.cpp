/*
 * Keeps one checkpoint of the city route active at a time, following the index stored in prefs.
 * Start sets that index to the level's first checkpoint and hides the earlier ones; FixedUpdate
 * then activates the slot that matches and deactivates the others from there on. In free roam
 * Start hides the whole route and FixedUpdate does nothing.
 */
#include "play/BigCityLevels.h"

#include <algorithm>

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

int32_t BigCityLevels::FirstCheckpointOf(int32_t level) {
    const LevelInfo* l = FindLevel(level);
    return l ? l->firstCheckpoint : -1;
}

int32_t BigCityLevels::Usable() {
    auto slots = static_cast<int32_t>(Checkpoints.size());
    if (Count > slots) {
        log().ErrorOnce("BigCityLevels.slots", "BigCityLevels: fewer checkpoint slots than Count");
        return slots;
    }
    return std::max(Count, 0);
}

void BigCityLevels::Start() {
    Count = kRouteLength;
    auto& p = prefs();
    Level = p.GetInt(keys::Level);
    int32_t joyride = p.GetInt(keys::Joyride);
    int32_t first = FirstCheckpointOf(Level);
    int32_t n = Usable();
    // The earlier checkpoints are hidden once here because FixedUpdate begins at the level's first
    // one. Levels off the route have -1 and leave the stored index alone.
    if (joyride == 0 && first >= 0) {
        p.SetInt(keys::BigCityCheckpoint, first);
        for (int32_t k = 0; k < std::min(first, n); ++k) ui::Activate(Checkpoints[static_cast<size_t>(k)], false);
    }
    if (joyride == 1)
        for (int32_t k = 0; k < n; ++k) ui::Activate(Checkpoints[static_cast<size_t>(k)], false);
}

void BigCityLevels::FixedUpdate() {
    auto& p = prefs();
    if (p.GetInt(keys::Joyride) != 0) return;
    int32_t first = FirstCheckpointOf(Level);
    if (first < 0) return;
    int32_t n = Usable();
    // Only passing a checkpoint moves this, in the physics step: switching checkpoints cannot.
    const int32_t current = p.GetInt(keys::BigCityCheckpoint);
    for (int32_t k = first; k < n; ++k) {
        cp::GameObject* cpObj = Checkpoints[static_cast<size_t>(k)];
        if (!cpObj) {
            log().ErrorOnce("BigCityLevels.missing", "BigCityLevels: a checkpoint slot of the route is empty");
            continue;
        }
        // Once the index passes the last usable slot nothing matches, so every checkpoint is off.
        cpObj->SetActive(k == current);
    }
}

}  // namespace carpark
