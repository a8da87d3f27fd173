/*
 * Supplies vectors, quaternions and scalar helpers as small bundles of floats that are passed by
 * copy. Rotations start as degrees in Quat::AngleAxis, are combined with the quaternion product,
 * whose right-hand factor acts first, and reach a vector through Quat * Vec3. No state is shared
 * and no call order is needed, but rotating and inverting both count on a quaternion of length 1.
 * Near-zero lengths are caught in Normalized and Angle, which then return a neutral value.
 */
#pragma once
// Small vector and quaternion maths for the engine.
// World axes: X right, Y up, Z forward (left-handed, as a driver sees it).
// Angles in the public API are degrees; rotations are unit quaternions.
#include <algorithm>
#include <cmath>

namespace cp {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root. Compare it with a squared distance: "within 5 units" is SqrLength() <
    // 25.
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    // Gives length 1 or, for a vector too short to have a direction, exactly zero, so callers get
    // no infinities. (3, 0, 4) becomes (0.6, 0, 0.8).
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
inline constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: Cross(Right, Up) is Forward, and swapping the two flips the sign.
inline constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// t is not limited here: 1.5 lands half the distance beyond b.
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec3 LerpClamped(Vec3 a, Vec3 b, float t) { return Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }
/// Unsigned angle between two vectors, degrees 0..180.
inline float Angle(Vec3 a, Vec3 b) {
    float d = std::sqrt(a.SqrLength() * b.SqrLength());
    // A zero vector has no direction, so the angle is reported as 0 instead of dividing by zero.
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN; the
    // clamp prevents that.
    return std::acos(std::clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    constexpr bool operator==(const Quat&) const = default;

    // Quaternions store the half angle: 90 degrees about Up gives (0, 0.7071, 0, 0.7071). The axis
    // may have any length except zero.
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.Normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    /// Euler angles in degrees, applied about Z, then X, then Y (yaw last).
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // Reads right to left, so the Z turn acts first. Euler(90, 0, 0) takes forward to (0, -1,
        // 0), and Euler(0, 90, 0) takes it to (1, 0, 0).
        return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
    }
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    /// Rotation whose forward (+Z) looks along `forward`, with `up` as the up hint.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates without building a matrix; a quaternion that is not of unit length would also
    // distort the vector.
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    // Negating the vector part equals the true inverse only at unit length.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : Identity();
    }
    /// Euler angles in degrees, each 0..360, the inverse of Euler().
    Vec3 EulerAngles() const;
    /// EulerAngles().y alone.
    float Yaw() const;
};

inline constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
/// Spherical interpolation, t clamped to 0..1.
Quat Slerp(Quat a, Quat b, float t);
/// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Also works for a falling range: a = 10, b = 0, v = 2.5 gives 0.75. An empty range gives 0.
inline float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}
// Unlike the Vec3 Lerp, this one limits t to 0..1.
inline float LerpF(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Repeats v into 0..length.
inline float Repeat(float v, float length) { return std::clamp(v - std::floor(v / length) * length, 0.0f, length); }

}  // namespace cp
