#pragma once
// Follows a planned path with the controls a player has: accelerator and brake (on or off), the
// drive/reverse selector and a steering value −1..1.
#include "autopilot/Plan2D.h"

namespace carpark::autopilot {

struct CarState {
    Pose rearAxle;
    float speed = 0;  ///< m/s along the heading, negative when rolling backwards
};

struct Command {
    float steer = 0;  ///< −1 full left .. 1 full right
    bool throttle = false;
    bool brake = false;
    int direction = 1;  ///< selector: +1 drive, −1 reverse
};

class Follower {
public:
    float maxSpeed = 7.0f;    ///< m/s on open straights
    float creepSpeed = 1.2f;  ///< m/s for the last metre
    float reverseSpeed = 2.2f;
    float lateralAccel = 2.5f;  ///< m/s² allowed in bends
    float stopDecel = 3.0f;     ///< m/s² planned for stopping with the brake
    /// False for a waypoint to drive through: no slowing down for the end, no stop there.
    bool stopAtEnd = true;

    void SetPath(const Path& path, const CarShape& car);
    Command Step(const CarState& s);
    bool finished() const { return finished_; }
    int segment() const { return segment_; }
    /// Distance (m) left on the whole path.
    float remaining() const { return remaining_; }
    /// Lateral distance (m) of the car from the path at the last step.
    float crossTrackError() const { return cte_; }

private:
    Path path_;
    CarShape car_;
    int segment_ = 0;
    size_t nearest_ = 0;
    bool finished_ = true;
    bool stopping_ = false;
    float remaining_ = 0;
    float cte_ = 0;
};

}  // namespace carpark::autopilot
