#pragma once
// A path planner for a car-like body: a search over position and heading with forward and
// reverse arcs of the car's real turning circle (so it plans three-point turns and reversing into
// bays), around obstacle footprints, with a grid distance map as heuristic.
#include <string>
#include <vector>

#include "autopilot/Plan2D.h"

namespace carpark::autopilot {

struct Goal {
    Pose pose;                       ///< rear-axle pose to reach
    float alongTolerance = 0.3f;     ///< metres along the goal heading
    float lateralTolerance = 0.2f;   ///< metres across it
    float headingTolerance = 0.07f;  ///< radians
    /// Both headings are acceptable (a bay can be entered nose first or tail first).
    bool eitherWay = true;
    /// Any heading will do (driving through a checkpoint).
    bool anyHeading = false;
};

struct PlanRequest {
    Pose start;  ///< rear-axle pose
    std::vector<Goal> goals;
    std::vector<Box2> obstacles;
    CarShape car;
    float clearance = 0.25f;  ///< metres kept from every obstacle
    /// Search area; obstacles outside are ignored.
    P2 boundsMin{-100, -100}, boundsMax{100, 100};
    int maxExpansions = 400000;
    float reverseCost = 1.6f;  ///< reversing is slower and harder to watch
    float switchCost = 4.0f;   ///< metres-equivalent per change of direction
};

struct PlanResult {
    bool found = false;
    Path path;
    int expansions = 0;
    std::string why;  ///< when not found
};

PlanResult Plan(const PlanRequest& request);

/// True when the car's footprint at a rear-axle pose keeps `clearance` from every obstacle.
bool PoseIsFree(const PlanRequest& request, const Pose& rearAxle);

}  // namespace carpark::autopilot
