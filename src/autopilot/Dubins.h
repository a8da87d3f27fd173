#pragma once
// Shortest forward paths of bounded curvature between two poses (arcs and a straight), used to
// finish a search exactly on its goal. A reverse path is the forward path of the flipped car.
#include <vector>

#include "autopilot/Plan2D.h"

namespace carpark::autopilot {

/// Poses of the rear axle every `step` metres along the shortest path from `a` to `b` driven in
/// `direction` (+1 forward, −1 reverse) with turning radius `radius`; empty when none.
std::vector<Pose> ShortestArcPath(const Pose& a, const Pose& b, float radius, int direction, float step,
                                  float* length = nullptr);

}  // namespace carpark::autopilot
