/*
 * Collects triangles into one MeshData: Box and Frustum go through Hexa, Hexa through Quad, and
 * Cylinder uses Quad and Tri. Faces share no vertices, even where their corners meet, so each
 * keeps its own flat normal. The surface value is stamped into vertices as they are added, so it
 * has to be set before the shapes it is meant for. Finish comes last, since it measures the bounds
 * and gives the data away.
 */
#pragma once
// The mesh library's building blocks, shared by its source files: colours of the fixed details
// and a builder of flat-shaded triangles.
#include <array>
#include <cmath>

#include "platform/render/gl/MeshLibrary.h"

namespace cp::gl::mesh {

struct Rgb {
    float r, g, b;
};
inline constexpr Rgb kWhite{1, 1, 1};
inline constexpr Rgb kGlass{0.12f, 0.16f, 0.22f};
inline constexpr Rgb kRubber{0.07f, 0.07f, 0.08f};
inline constexpr Rgb kTrim{0.15f, 0.15f, 0.16f};
inline constexpr Rgb kChrome{0.75f, 0.76f, 0.78f};
inline constexpr Rgb kHeadlamp{1.0f, 0.97f, 0.85f};
inline constexpr Rgb kTaillamp{0.75f, 0.06f, 0.05f};
inline constexpr Rgb kRed{0.85f, 0.1f, 0.08f};
inline constexpr Rgb kBlue{0.1f, 0.25f, 0.95f};
inline constexpr Rgb kBark{0.35f, 0.22f, 0.12f};
inline constexpr Rgb kLeaf{0.2f, 0.5f, 0.18f};

class Builder {
public:
    MeshData data;
    float surface = 0;

    /// How the shapes that follow take the light.
    void SetSurface(MeshSurface s) { surface = static_cast<float>(s); }

    void Tri(Vec3 a, Vec3 b, Vec3 c, Rgb col, float paint) {
        // The corner order decides which way the normal points: swapping b and c turns it round.
        Vec3 n = Cross(b - a, c - a);
        float len = std::sqrt(Dot(n, n));
        // A triangle with no area has no direction to normalise; pointing it up avoids a division
        // by zero and NaNs in the vertex data.
        n = len > 1e-9f ? n * (1.0f / len) : Vec3{0, 1, 0};
        auto base = static_cast<uint32_t>(data.vertices.size());
        for (Vec3 p : {a, b, c})
            data.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, col.r, col.g, col.b, paint, surface});
        data.indices.insert(data.indices.end(), {base, base + 1, base + 2});
    }
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Rgb col, float paint) {
        Vec3 n = Cross(b - a, c - a);
        // When a, b and c lie on a line the other half of the quad supplies the normal. The
        // wedge's right side needs this: its first two corners coincide, and c, d still give +x.
        if (Dot(n, n) < 1e-12f) n = Cross(c - a, d - a);
        float len = std::sqrt(Dot(n, n));
        n = len > 1e-9f ? n * (1.0f / len) : Vec3{0, 1, 0};
        auto base = static_cast<uint32_t>(data.vertices.size());
        for (Vec3 p : {a, b, c, d})
            data.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, col.r, col.g, col.b, paint, surface});
        // Both triangles lean on the a–c diagonal and share one normal, so the corners must go
        // round the edge in order and lie in one plane.
        data.indices.insert(data.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    /// Eight corners: bottom (−x−z, +x−z, +x+z, −x+z), then top in the same order.
    void Hexa(const std::array<Vec3, 8>& c, Rgb col, float paint) {
        // Each order below makes the normal point out of the solid: c0→c1 is +x and c0→c2 is +x+z,
        // so the bottom gets −y. Corners mirrored along one axis, such as a Box with lo.x above
        // hi.x, would turn every face inwards.
        Quad(c[0], c[1], c[2], c[3], col, paint);  // bottom
        Quad(c[4], c[7], c[6], c[5], col, paint);  // top
        Quad(c[0], c[4], c[5], c[1], col, paint);  // back (−z)
        Quad(c[2], c[6], c[7], c[3], col, paint);  // front (+z)
        Quad(c[1], c[5], c[6], c[2], col, paint);  // right
        Quad(c[3], c[7], c[4], c[0], col, paint);  // left
    }
    void Box(Vec3 lo, Vec3 hi, Rgb col, float paint = 0) {
        Hexa({Vec3{lo.x, lo.y, lo.z},
              {hi.x, lo.y, lo.z},
              {hi.x, lo.y, hi.z},
              {lo.x, lo.y, hi.z},
              {lo.x, hi.y, lo.z},
              {hi.x, hi.y, lo.z},
              {hi.x, hi.y, hi.z},
              {lo.x, hi.y, hi.z}},
             col, paint);
    }
    /// A frustum of rectangles: bottom at y0 with half widths (bx, bz0..bz1), top at y1.
    void Frustum(float y0, float y1, float bx, float bz0, float bz1, float tx, float tz0, float tz1, Rgb col, float paint) {
        // Each side has two parallel edges, so it stays flat however much the top and bottom
        // differ, as Quad's single normal requires.
        Hexa({Vec3{-bx, y0, bz0},
              {bx, y0, bz0},
              {bx, y0, bz1},
              {-bx, y0, bz1},
              {-tx, y1, tz0},
              {tx, y1, tz0},
              {tx, y1, tz1},
              {-tx, y1, tz1}},
             col, paint);
    }
    /// A cylinder between two points, `segments` sides, with caps.
    void Cylinder(Vec3 a, Vec3 b, float radius, int segments, Rgb col, float paint, float radiusB = -1) {
        // A negative radiusB means the same radius at both ends; 0 makes a cone.
        if (radiusB < 0) radiusB = radius;
        Vec3 axis = b - a;
        // The helper direction must not run along the axis, or the cross product below vanishes. A
        // vertical axis therefore takes x, and one leaning well away from y takes y. The two ends
        // must differ, since the axis length is divided by.
        Vec3 ref = std::fabs(axis.y) < 0.9f * std::sqrt(Dot(axis, axis)) ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        Vec3 u = Cross(axis, ref);
        u = u * (1.0f / std::sqrt(Dot(u, u)));
        Vec3 v = Cross(u, axis);
        v = v * (1.0f / std::sqrt(Dot(v, v)));
        for (int i = 0; i < segments; ++i) {
            float a0 = kPi * 2 * static_cast<float>(i) / static_cast<float>(segments);
            float a1 = kPi * 2 * static_cast<float>(i + 1) / static_cast<float>(segments);
            Vec3 d0 = u * std::cos(a0) + v * std::sin(a0);
            Vec3 d1 = u * std::cos(a1) + v * std::sin(a1);
            Quad(a + d0 * radius, a + d1 * radius, b + d1 * radiusB, b + d0 * radiusB, col, paint);
            Tri(a, a + d1 * radius, a + d0 * radius, col, paint);
            // A cone's tip has no area to cap.
            if (radiusB > 0) Tri(b, b + d0 * radiusB, b + d1 * radiusB, col, paint);
        }
    }
    MeshData Finish() {
        if (!data.vertices.empty()) {
            // Starts inside out so that the first vertex sets both corners. An empty mesh skips
            // this and keeps the bounds MeshData began with.
            Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (auto& v : data.vertices) {
                lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
                hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
            }
            data.boundsMin = lo;
            data.boundsMax = hi;
        }
        // A member is not moved on return by itself, so without the move the vertex and index
        // arrays would be copied. The builder should not be used afterwards.
        return std::move(data);
    }
};

}  // namespace cp::gl::mesh
