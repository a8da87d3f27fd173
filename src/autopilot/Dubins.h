#pragma once
// Shortest forward paths of bounded curvature between two poses (arcs and a straight), used to
// finish a search exactly on its goal. A reverse path is the forward path of the flipped car.
#include <functional>
#include <limits>
#include <vector>

#include "autopilot/Plan2D.h"

namespace carpark::autopilot {

/// Poses of the rear axle every `step` metres along the shortest path from `a` to `b` driven in
/// `direction` (+1 forward, −1 reverse) with turning radius `radius`; empty when none, when it is
/// longer than `maxLength` or when `keep` turns one of its poses down (the poses are then not all
/// made).
std::vector<Pose> ShortestArcPath(const Pose& a, const Pose& b, float radius, int direction, float step,
                                  float* length = nullptr, float maxLength = std::numeric_limits<float>::infinity(),
                                  const std::function<bool(const Pose&)>& keep = {});

}  // namespace carpark::autopilot
