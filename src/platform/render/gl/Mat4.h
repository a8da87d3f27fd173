/*
 * Builds and combines the matrices that take a point from model to world, eye and clip space.
 * Points are column vectors, so a product reads right to left: in Perspective · View · TRS the TRS
 * acts first. The builders start from the identity and write just the entries they need, leaving
 * the rest at 0 or 1.
 */
#pragma once
// Column-major 4×4 matrices for the GL side. The game's world is left-handed (x right, y up,
// z forward); the view matrix turns it into GL's right-handed eye space.
#include <cmath>

#include "platform/engine/Math.h"

namespace cp::gl {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.at(rr, k) * b.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    // Takes w as 1 and drops the fourth row without dividing by it, so it suits TRS, View and
    // Ortho results but not a Perspective one.
    Vec3 TransformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }

    static Mat4 Zero() {
        Mat4 r;
        for (float& x : r.m) x = 0;
        return r;
    }
    /// Translation · rotation · scale.
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) {
        Mat4 r;
        Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
        r.at(0, 0) = x.x * s.x;
        r.at(1, 0) = x.y * s.x;
        r.at(2, 0) = x.z * s.x;
        r.at(0, 1) = y.x * s.y;
        r.at(1, 1) = y.y * s.y;
        r.at(2, 1) = y.z * s.y;
        r.at(0, 2) = z.x * s.z;
        r.at(1, 2) = z.y * s.z;
        r.at(2, 2) = z.z * s.z;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    /// World → GL eye space for an eye at `p` turned by `q` (looking along its +z).
    static Mat4 View(Vec3 p, Quat q) {
        Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
        Mat4 r;
        // The eye's axes go in as rows, which undoes the rotation for a unit `q`. The z row is
        // negated: a point 5 ahead of the eye lands at z = −5.
        r.at(0, 0) = x.x;
        r.at(0, 1) = x.y;
        r.at(0, 2) = x.z;
        r.at(0, 3) = -Dot(x, p);
        r.at(1, 0) = y.x;
        r.at(1, 1) = y.y;
        r.at(1, 2) = y.z;
        r.at(1, 3) = -Dot(y, p);
        r.at(2, 0) = -z.x;
        r.at(2, 1) = -z.y;
        r.at(2, 2) = -z.z;
        r.at(2, 3) = Dot(z, p);
        return r;
    }
    static Mat4 Perspective(float fovYDeg, float aspect, float n, float f) {
        float t = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
        Mat4 r;
        // Needs 0 < n < f and a nonzero aspect. With n = 1 and f = 3 the z row is −2, −3: z = −1
        // gives −1 over w = 1, z = −3 gives 3 over w = 3, so depth runs from −1 to 1.
        r.at(0, 0) = t / aspect;
        r.at(1, 1) = t;
        r.at(2, 2) = (f + n) / (n - f);
        r.at(2, 3) = 2 * f * n / (n - f);
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }
    static Mat4 Ortho(float l, float rr, float b, float t, float n, float f) {
        Mat4 r;
        // Here n and f are distances ahead, along −z, and w stays 1. With n = 0 and f = 10, z =
        // −10 gives 2 − 1 = 1.
        r.at(0, 0) = 2 / (rr - l);
        r.at(1, 1) = 2 / (t - b);
        r.at(2, 2) = -2 / (f - n);
        r.at(0, 3) = -(rr + l) / (rr - l);
        r.at(1, 3) = -(t + b) / (t - b);
        r.at(2, 3) = -(f + n) / (f - n);
        return r;
    }
};

}  // namespace cp::gl
