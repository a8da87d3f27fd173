#pragma once
#include <cstdint>
#include <vector>

#include "core/Levels.h"
#include "platform/engine/Component.h"

namespace cp {
class GameObject;
}

namespace carpark {

/// Stage 3 city route (levels 10 to 16): each level starts at its own checkpoint of one long
/// route and only the current checkpoint ("BigCityCheckpoint") is shown, re-applied every fixed step.
class BigCityLevels : public cp::Component {
public:
    using Registry = BigCityLevels;  // the autopilot looks for the route when it picks a target
    static constexpr int32_t kRouteLength = kRouteCheckpoints;

    /// "Level", cached at start-up.
    int32_t Level = 0;
    /// Checkpoints on the route; set at start-up.
    int32_t Count = kRouteLength;
    /// In route order; the scene fills the slots.
    std::vector<cp::GameObject*> Checkpoints = std::vector<cp::GameObject*>(kRouteLength, nullptr);

    void Start() override;
    void FixedUpdate() override;

    /// First checkpoint index of a city level, or -1 for other level numbers.
    static int32_t FirstCheckpointOf(int32_t level);

private:
    /// Count, limited to the slots the scene gave.
    int32_t Usable();
};

}  // namespace carpark
