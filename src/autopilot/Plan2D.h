#pragma once
// Plane geometry for the autopilot: the ground is the X–Z plane, a heading is the yaw in radians
// (0 looks along +Z, positive turns towards +X, as the car's own yaw does).
#include <cmath>
#include <vector>

namespace carpark::autopilot {

struct P2 {
    float x = 0, z = 0;
};
inline P2 operator+(P2 a, P2 b) { return {a.x + b.x, a.z + b.z}; }
inline P2 operator-(P2 a, P2 b) { return {a.x - b.x, a.z - b.z}; }
inline P2 operator*(P2 a, float s) { return {a.x * s, a.z * s}; }
inline float Dot(P2 a, P2 b) { return a.x * b.x + a.z * b.z; }
inline float Len(P2 a) { return std::sqrt(a.x * a.x + a.z * a.z); }
inline P2 Dir(float heading) { return {std::sin(heading), std::cos(heading)}; }
/// Right-hand side of a heading.
inline P2 Side(float heading) { return {std::cos(heading), -std::sin(heading)}; }
/// Wraps an angle into (−π, π].
inline float WrapPi(float a) {
    constexpr float kTwoPi = 6.28318530718f;
    a = std::fmod(a + 3.14159265359f, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a - 3.14159265359f;
}

struct Pose {
    P2 p;
    float heading = 0;
};

/// An obstacle footprint: a rectangle with a centre, half extents and a heading.
struct Box2 {
    P2 center;
    float halfWidth = 0.5f;   // across (local x)
    float halfLength = 0.5f;  // along (local z)
    float heading = 0;
    bool Contains(P2 q) const {
        P2 d = q - center;
        return std::fabs(Dot(d, Side(heading))) <= halfWidth && std::fabs(Dot(d, Dir(heading))) <= halfLength;
    }
};

/// The car as the planner sees it.
struct CarShape {
    float length = 4.5f;  // metres, bumper to bumper
    float width = 1.9f;
    float rearOverhang = 1.0f;  // rear bumper to rear axle
    float wheelbase = 2.7f;
    float maxSteerDeg = 30.0f;
    /// Minimum turning radius of the rear axle, with a margin for tyre slip.
    float TurnRadius() const;
};

/// One piece of a planned path: poses of the rear-axle centre, all driven in one direction.
struct Segment {
    int direction = 1;  // +1 forward, −1 reverse
    std::vector<Pose> poses;
};
using Path = std::vector<Segment>;

}  // namespace carpark::autopilot
