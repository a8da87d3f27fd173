/*
 * Finds the shortest path between two poses made of arcs of one radius and straights, and returns
 * it as sampled poses. ShortestArcPath scales the problem to a unit radius, lets Solve try six arc
 * and straight combinations, keeps the shortest and walks along it. The optional keep callback can
 * stop the walk at any sample. An empty result means no combination fitted, the path was longer
 * than maxLength, or keep refused a pose.
 */
#include "autopilot/Dubins.h"

#include <array>
#include <cmath>
#include <limits>

namespace carpark::autopilot {

namespace {
constexpr float kPi = 3.14159265358979f;
float Mod2Pi(float a) {
    // fmod keeps the sign of its input, so negative angles need a full turn added: -1 becomes
    // about 5.283.
    float r = std::fmod(a, 2 * kPi);
    return r < 0 ? r + 2 * kPi : r;
}

// In the classic formulation angles are measured from +x counter-clockwise and "left" turns
// counter-clockwise. Our heading h (from +z, towards +x) maps to theta = pi/2 - h, and a left
// turn in that frame is a turn towards lower heading.
struct Word {
    // Segment lengths in units of the radius. For an arc that is also its angle in radians, so
    // 1.571 at radius 5 is 7.85 of travel.
    float t, p, q;
    std::array<char, 3> types;  // 'L', 'S', 'R'
    float len() const { return t + p + q; }
};

// Works with the start at the origin facing alpha and the goal at (d, 0) facing beta, both angles
// measured from the line joining them. Returns false, leaving w alone, when this combination does
// not exist.
bool Solve(float d, float alpha, float beta, int kind, Word& w) {
    float sa = std::sin(alpha), sb = std::sin(beta), ca = std::cos(alpha), cb = std::cos(beta), cab = std::cos(alpha - beta);
    switch (kind) {
        case 0: {  // LSL
            // Squared length of the straight. With d = 4 and both angles 0 it is 16, so p is 4 and
            // both arcs are 0: a plain straight line.
            float p2 = 2 + d * d - 2 * cab + 2 * d * (sa - sb);
            if (p2 < 0) return false;
            float tmp = std::atan2(cb - ca, d + sa - sb);
            w = {Mod2Pi(-alpha + tmp), std::sqrt(p2), Mod2Pi(beta - tmp), {'L', 'S', 'L'}};
            return true;
        }
        case 1: {  // RSR
            float p2 = 2 + d * d - 2 * cab + 2 * d * (sb - sa);
            if (p2 < 0) return false;
            float tmp = std::atan2(ca - cb, d - sa + sb);
            w = {Mod2Pi(alpha - tmp), std::sqrt(p2), Mod2Pi(-beta + tmp), {'R', 'S', 'R'}};
            return true;
        }
        case 2: {  // LSR
            // Equals the squared distance between the two turning circles' centres minus 4. It is
            // negative when the circles overlap, and then no straight can cross from one to the
            // other.
            float p2 = -2 + d * d + 2 * cab + 2 * d * (sa + sb);
            if (p2 < 0) return false;
            float p = std::sqrt(p2);
            float tmp = std::atan2(-ca - cb, d + sa + sb) - std::atan2(-2.0f, p);
            w = {Mod2Pi(-alpha + tmp), p, Mod2Pi(-Mod2Pi(beta) + tmp), {'L', 'S', 'R'}};
            return true;
        }
        case 3: {  // RSL
            float p2 = -2 + d * d + 2 * cab - 2 * d * (sa + sb);
            if (p2 < 0) return false;
            float p = std::sqrt(p2);
            float tmp = std::atan2(ca + cb, d - sa - sb) - std::atan2(2.0f, p);
            w = {Mod2Pi(alpha - tmp), p, Mod2Pi(beta - tmp), {'R', 'S', 'L'}};
            return true;
        }
        case 4: {  // RLR
            // Cosine for the middle arc, equal to 1 minus the squared distance between the outer
            // circles' centres over 8. Past a distance of 4 it drops below -1 and no third circle
            // can touch both.
            float tmp = (6 - d * d + 2 * cab + 2 * d * (sa - sb)) / 8;
            if (std::fabs(tmp) > 1) return false;
            // Takes the long way round the middle circle: a cosine of 0 gives 3 pi/2, not pi/2.
            float p = Mod2Pi(2 * kPi - std::acos(tmp));
            float t = Mod2Pi(alpha - std::atan2(ca - cb, d - sa + sb) + p / 2);
            w = {t, p, Mod2Pi(alpha - beta - t + p), {'R', 'L', 'R'}};
            return true;
        }
        case 5: {  // LRL
            float tmp = (6 - d * d + 2 * cab + 2 * d * (sb - sa)) / 8;
            if (std::fabs(tmp) > 1) return false;
            float p = Mod2Pi(2 * kPi - std::acos(tmp));
            float t = Mod2Pi(-alpha - std::atan2(ca - cb, d + sa - sb) + p / 2);
            w = {t, p, Mod2Pi(Mod2Pi(beta) - alpha - t + p), {'L', 'R', 'L'}};
            return true;
        }
    }
    return false;
}
}  // namespace

// Needs a positive radius, which is divided by, and a positive step, without which the sampling
// loop would not advance.
std::vector<Pose> ShortestArcPath(const Pose& a0, const Pose& b0, float radius, int direction, float step, float* length,
                                  float maxLength, const std::function<bool(const Pose&)>& keep) {
    std::vector<Pose> out;
    Pose a = a0, b = b0;
    // Reversing is solved as driving forwards with both headings turned round; emit turns them
    // back, so the caller sees where the nose points.
    if (direction < 0) {
        a.heading = WrapPi(a.heading + kPi);
        b.heading = WrapPi(b.heading + kPi);
    }
    // Solved in the frame X = z, Y = x: there a heading h is the angle from +X towards +Y, so the
    // textbook formulas apply unchanged.
    float ax = a.p.z, ay = a.p.x, ath = a.heading;
    float bx = b.p.z, by = b.p.x, bth = b.heading;
    float dx = bx - ax, dy = by - ay;
    float D = std::sqrt(dx * dx + dy * dy);
    float d = D / radius;
    float th = Mod2Pi(std::atan2(dy, dx));
    float alpha = Mod2Pi(ath - th), beta = Mod2Pi(bth - th);
    Word best{};
    float bestLen = std::numeric_limits<float>::max();
    for (int k = 0; k < 6; ++k) {
        Word w;
        // The strict comparison keeps the earlier combination on a tie.
        if (Solve(d, alpha, beta, k, w) && w.len() < bestLen) {
            bestLen = w.len();
            best = w;
        }
    }
    if (bestLen == std::numeric_limits<float>::max()) return out;
    // Written before the limit is checked, so the caller learns the length even of a path refused
    // as too long.
    if (length) *length = bestLen * radius;
    if (bestLen * radius > maxLength) return out;
    // Sample the word. In the (X, Y, theta) frame 'L' is counter-clockwise = heading increasing.
    float x = ax, y = ay, t = ath;
    auto emit = [&] {
        Pose p;
        // Swaps the axes back from the solving frame to x and z.
        p.p = {y, x};
        p.heading = WrapPi(direction < 0 ? t + kPi : t);
        out.push_back(p);
        return !keep || keep(p);
    };
    if (!emit()) return {};
    const float seg[3] = {best.t * radius, best.p * radius, best.q * radius};
    for (int s = 0; s < 3; ++s) {
        float len = seg[s];
        char type = best.types[static_cast<size_t>(s)];
        float done = 0;
        // The small margin stops rounding from adding a sliver of a step. The last step is
        // shortened so each segment ends on a sample: 1.2 at step 0.5 gives 0.5, 0.5 and 0.2.
        while (done < len - 1e-4f) {
            float ds = std::min(step, len - done);
            if (type == 'S') {
                x += std::cos(t) * ds;
                y += std::sin(t) * ds;
            } else {
                float sgn = type == 'L' ? 1.0f : -1.0f;
                float dt = sgn * ds / radius;
                // Turns the pose about the circle's centre, so samples lie on the arc whatever the
                // step. From the origin at angle 0 with radius 5, an 'L' has its centre at (0, 5),
                // and a turn of 0.1 leads to about (0.499, 0.025).
                float cx = x - sgn * radius * std::sin(t), cy = y + sgn * radius * std::cos(t);
                t += dt;
                x = cx + sgn * radius * std::sin(t);
                y = cy - sgn * radius * std::cos(t);
            }
            done += ds;
            if (!emit()) return {};
        }
    }
    return out;
}

}  // namespace carpark::autopilot
