#include "autopilot/Follower.h"

#include <algorithm>
#include <cmath>

namespace carpark::autopilot {

namespace {
float SegLength(const Segment& s, size_t from) {
    float l = 0;
    for (size_t i = from + 1; i < s.poses.size(); ++i) l += Len(s.poses[i].p - s.poses[i - 1].p);
    return l;
}
}  // namespace

void Follower::SetPath(const Path& path, const CarShape& car) {
    path_ = path;
    car_ = car;
    segment_ = 0;
    nearest_ = 0;
    stopping_ = false;
    finished_ = path_.empty();
}

Command Follower::Step(const CarState& s) {
    Command c;
    if (finished_) {
        c.brake = true;
        return c;
    }
    const Segment& seg = path_[static_cast<size_t>(segment_)];
    c.direction = seg.direction;

    // Nearest pose, searched forward from the last one (the path never runs backwards).
    size_t best = nearest_;
    float bestD = 1e9f;
    for (size_t i = nearest_; i < seg.poses.size() && i < nearest_ + 40; ++i) {
        float d = Len(seg.poses[i].p - s.rearAxle.p);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    nearest_ = best;
    const Pose& np = seg.poses[best];
    cte_ = Dot(s.rearAxle.p - np.p, Side(np.heading));

    float left = SegLength(seg, best);
    // Past the end of the segment: the projection of the car beyond the last pose.
    const Pose& last = seg.poses.back();
    float beyond = Dot(s.rearAxle.p - last.p, Dir(last.heading)) * static_cast<float>(seg.direction);
    if (best + 1 >= seg.poses.size()) left = -beyond;
    float rest = std::max(0.0f, left);
    for (size_t k = static_cast<size_t>(segment_) + 1; k < path_.size(); ++k) rest += SegLength(path_[k], 0);
    remaining_ = rest;

    bool lastSegment = segment_ + 1 >= static_cast<int>(path_.size());
    if (!stopAtEnd && lastSegment && left < 0.5f) {
        finished_ = true;
        c.throttle = true;
        return c;
    }
    if (stopping_ || left < 0.12f) {
        stopping_ = true;
        c.brake = true;
        if (std::fabs(s.speed) < 0.05f) {
            stopping_ = false;
            ++segment_;
            nearest_ = 0;
            if (segment_ >= static_cast<int>(path_.size())) finished_ = true;
            else c.direction = path_[static_cast<size_t>(segment_)].direction;
        }
        return c;
    }

    // Pure pursuit on the point one look-ahead along the path.
    float look = std::clamp(1.0f + 0.45f * std::fabs(s.speed), 1.2f, 5.0f);
    P2 target = last.p;
    float acc = 0;
    bool found = false;
    for (size_t i = best + 1; i < seg.poses.size(); ++i) {
        acc += Len(seg.poses[i].p - seg.poses[i - 1].p);
        if (acc >= look) {
            target = seg.poses[i].p;
            found = true;
            break;
        }
    }
    if (!found) {
        // Aim past the end along the final heading, so the car arrives straight.
        target = last.p + Dir(last.heading) * ((look - acc) * static_cast<float>(seg.direction));
    }
    P2 d = target - s.rearAxle.p;
    float dirSign = static_cast<float>(seg.direction);
    P2 fwd = Dir(s.rearAxle.heading) * dirSign;
    P2 right = Side(s.rearAxle.heading) * dirSign;
    float alpha = std::atan2(Dot(d, right), Dot(d, fwd));
    float dist = std::max(0.5f, Len(d));
    float curvature = 2.0f * std::sin(alpha) / dist;
    float delta = std::atan(curvature * car_.wheelbase);
    // Backwards, the same wheel angle bends the path the other way.
    if (seg.direction < 0) delta = -delta;
    float maxSteer = car_.maxSteerDeg * 3.14159265f / 180.0f;
    c.steer = std::clamp(delta / maxSteer, -1.0f, 1.0f);

    // Speed: the slowest of the limits of the road ahead.
    float vmax = seg.direction > 0 ? maxSpeed : reverseSpeed;
    float kAhead = 0;
    acc = 0;
    for (size_t i = best + 1; i + 1 < seg.poses.size() && acc < 8.0f; ++i) {
        float ds = Len(seg.poses[i].p - seg.poses[i - 1].p);
        acc += ds;
        float dh = std::fabs(WrapPi(seg.poses[i + 1].heading - seg.poses[i].heading));
        float dl = Len(seg.poses[i + 1].p - seg.poses[i].p);
        if (dl > 1e-3f) kAhead = std::max(kAhead, dh / dl);
    }
    float vBend = kAhead > 1e-3f ? std::sqrt(lateralAccel / kAhead) : vmax;
    float vStop = (!stopAtEnd && lastSegment) ? vmax : std::sqrt(2.0f * stopDecel * std::max(0.0f, left - 0.3f)) + 0.3f;
    float vTarget = std::min({vmax, vBend, std::max(creepSpeed, vStop)});
    if (left < 2.5f && (stopAtEnd || !lastSegment)) vTarget = std::min(vTarget, creepSpeed * 0.8f);
    if (std::fabs(c.steer) > 0.85f) vTarget = std::min(vTarget, 2.5f);

    float v = s.speed * dirSign;  // speed in the wanted direction
    if (v < -0.3f || v > vTarget + 0.8f) {
        c.brake = true;  // rolling the wrong way (stop first) or too fast
    } else if (v < vTarget - 0.15f) {
        c.throttle = true;
    }
    return c;
}

}  // namespace carpark::autopilot
