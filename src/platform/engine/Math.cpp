/*
 * Makes quaternions from a look direction, turns them back into degrees, and blends or compares
 * them. EulerAngles and Yaw share SinPitch and Heading, so they agree on the heading. Most
 * functions normalize their input, but Slerp expects unit quaternions.
 */
#include "platform/engine/Math.h"

namespace cp {

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f);
    if (r.SqrLength() < 1e-12f) {
        // forward parallel to up: pick any right axis
        r = Cross(Vec3::Forward(), f);
        // Reached when forward and up both lie along Vec3::Forward().
        if (r.SqrLength() < 1e-12f) r = Vec3::Right();
    }
    r = r.Normalized();
    // Already of unit length, since f and r are unit vectors at right angles.
    Vec3 u = Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // Each branch solves first for a component that is large, making s four times it, so no
    // division is by nearly zero. Identity has trace 3, giving s = 4 and w = 1. A half turn about
    // y has trace -1 and m11 largest, giving s = 4 and y = 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

namespace {

float WrapDegrees(float a) {
    float r = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -30 becomes 330.
    if (r < 0) r += 360.0f;
    // A tiny negative plus 360 can round to exactly 360, which must read as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Of a unit quaternion: the sine of its pitch, and its heading in degrees before the wrap.
float SinPitch(const Quat& q) { return std::clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f); }
float Heading(const Quat& q, float sinx) {
    // Close to straight up or down, heading and roll turn about the same axis, so the whole turn
    // is given to the heading and EulerAngles sets roll to 0.
    if (std::fabs(sinx) > 0.99999f)
        return -(std::atan2(2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg);
    return std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
}

}  // namespace

Vec3 Quat::EulerAngles() const {
    // Inverse of R = Ry * Rx * Rz.
    Quat q = Normalized();
    const float sinx = SinPitch(q);
    const float ey = Heading(q, sinx);
    float ex, ez;
    if (std::fabs(sinx) > 0.99999f) {
        ex = std::copysign(90.0f, sinx);
        ez = 0.0f;
    } else {
        ex = std::asin(sinx) * kRad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
    }
    // A pitch of -10 comes out as 350.
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

float Quat::Yaw() const {
    const Quat q = Normalized();
    return WrapDegrees(Heading(q, SinPitch(q)));
}

Quat Slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = Dot(a, b);
    // q and -q are the same turn; flipping one makes the blend take the shorter way.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below about 1.8 degrees between the two, sin(th) is too small to divide by well, and a
    // straight blend is close enough.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Angle(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, keeping the result within 0 to 180. The min
    // below stops rounding above 1 from making acos return NaN.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

}  // namespace cp
