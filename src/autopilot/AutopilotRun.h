#pragma once
#include "autopilot/Autopilot.h"

namespace cp {
class Engine;
}

namespace carpark {

/// Opens the scene of a career level as the menu would ("Level", "Joyride" 0, "Character" = car),
/// lets the autopilot drive it frame after frame, and reports how it ended: completed, lost, out
/// of time, or stuck (naming the bay or checkpoint).
AutopilotResult RunAutopilotLevel(cp::Engine& engine, int level, int car);

}  // namespace carpark
