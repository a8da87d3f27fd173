#include "platform/render/gl/MeshLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cp::gl {

namespace {

struct Rgb {
    float r, g, b;
};
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kGlass{0.12f, 0.16f, 0.22f};
constexpr Rgb kRubber{0.07f, 0.07f, 0.08f};
constexpr Rgb kTrim{0.15f, 0.15f, 0.16f};
constexpr Rgb kChrome{0.75f, 0.76f, 0.78f};
constexpr Rgb kHeadlamp{1.0f, 0.97f, 0.85f};
constexpr Rgb kTaillamp{0.75f, 0.06f, 0.05f};
constexpr Rgb kRed{0.85f, 0.1f, 0.08f};
constexpr Rgb kBlue{0.1f, 0.25f, 0.95f};
constexpr Rgb kBark{0.35f, 0.22f, 0.12f};
constexpr Rgb kLeaf{0.2f, 0.5f, 0.18f};

class Builder {
public:
    MeshData data;

    void Tri(Vec3 a, Vec3 b, Vec3 c, Rgb col, float paint) {
        Vec3 n = Cross(b - a, c - a);
        float len = std::sqrt(Dot(n, n));
        n = len > 1e-9f ? n * (1.0f / len) : Vec3{0, 1, 0};
        auto base = static_cast<uint32_t>(data.vertices.size());
        for (Vec3 p : {a, b, c}) data.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, col.r, col.g, col.b, paint});
        data.indices.insert(data.indices.end(), {base, base + 1, base + 2});
    }
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Rgb col, float paint) {
        Vec3 n = Cross(b - a, c - a);
        if (Dot(n, n) < 1e-12f) n = Cross(c - a, d - a);
        float len = std::sqrt(Dot(n, n));
        n = len > 1e-9f ? n * (1.0f / len) : Vec3{0, 1, 0};
        auto base = static_cast<uint32_t>(data.vertices.size());
        for (Vec3 p : {a, b, c, d}) data.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, col.r, col.g, col.b, paint});
        data.indices.insert(data.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    /// Eight corners: bottom (−x−z, +x−z, +x+z, −x+z), then top in the same order.
    void Hexa(const std::array<Vec3, 8>& c, Rgb col, float paint) {
        Quad(c[0], c[1], c[2], c[3], col, paint);  // bottom
        Quad(c[4], c[7], c[6], c[5], col, paint);  // top
        Quad(c[0], c[4], c[5], c[1], col, paint);  // back (−z)
        Quad(c[2], c[6], c[7], c[3], col, paint);  // front (+z)
        Quad(c[1], c[5], c[6], c[2], col, paint);  // right
        Quad(c[3], c[7], c[4], c[0], col, paint);  // left
    }
    void Box(Vec3 lo, Vec3 hi, Rgb col, float paint = 0) {
        Hexa({Vec3{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
              {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},
             col, paint);
    }
    /// A frustum of rectangles: bottom at y0 with half widths (bx, bz0..bz1), top at y1.
    void Frustum(float y0, float y1, float bx, float bz0, float bz1, float tx, float tz0, float tz1, Rgb col, float paint) {
        Hexa({Vec3{-bx, y0, bz0}, {bx, y0, bz0}, {bx, y0, bz1}, {-bx, y0, bz1},
              {-tx, y1, tz0}, {tx, y1, tz0}, {tx, y1, tz1}, {-tx, y1, tz1}},
             col, paint);
    }
    /// A cylinder between two points, `segments` sides, with caps.
    void Cylinder(Vec3 a, Vec3 b, float radius, int segments, Rgb col, float paint, float radiusB = -1) {
        if (radiusB < 0) radiusB = radius;
        Vec3 axis = b - a;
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
            if (radiusB > 0) Tri(b, b + d0 * radiusB, b + d1 * radiusB, col, paint);
        }
    }
    MeshData Finish() {
        if (!data.vertices.empty()) {
            Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
            for (auto& v : data.vertices) {
                lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
                hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
            }
            data.boundsMin = lo;
            data.boundsMax = hi;
        }
        return std::move(data);
    }
};

// ------------------------------------------------------------------ cars

Rgb FinishColour(const MeshPart& part) {
    switch (part.finish) {
        case Finish::Paint: return kWhite;
        case Finish::Glass: return kGlass;
        case Finish::Rubber: return kRubber;
        case Finish::Trim: return kTrim;
        case Finish::Chrome: return kChrome;
        case Finish::Headlamp: return kHeadlamp;
        case Finish::Taillamp: return kTaillamp;
        case Finish::Own: break;
    }
    return {part.color.r, part.color.g, part.color.b};
}

void BuildCar(Builder& b, const CarBodyShape& shape) {
    const CarProfile& c = shape.profile;
    const float bottom = -0.5f + c.clearance;
    const float half = 0.48f, front = 0.47f, rear = -0.47f;
    // Lower body, the hood and boot falling away at the ends.
    b.Hexa({Vec3{-half, bottom, rear}, {half, bottom, rear}, {half, bottom, front}, {-half, bottom, front},
            {-half, c.belt - c.tailDrop, rear}, {half, c.belt - c.tailDrop, rear},
            {half, c.belt - c.noseDrop, front}, {-half, c.belt - c.noseDrop, front}},
           kWhite, 1);
    // Cabin: glass all round, the roof in paint.
    float roofBase = c.roof - (c.roof - c.belt) * 0.18f;
    float rz0 = c.cabinRear + c.rearSlope, rz1 = c.cabinFront - c.frontSlope;
    auto lerp = [](float a, float bb, float t) { return a + (bb - a) * t; };
    float gz0 = lerp(c.cabinRear, rz0, 0.82f), gz1 = lerp(c.cabinFront, rz1, 0.82f);
    float gx = lerp(0.46f, c.roofHalfWidth, 0.82f);
    b.Frustum(c.belt, roofBase, 0.46f, c.cabinRear, c.cabinFront, gx, gz0, gz1, kGlass, 0);
    b.Frustum(roofBase, c.roof, gx, gz0, gz1, c.roofHalfWidth, rz0, rz1, kWhite, 1);
    // Pillars between the side windows, so the cabin reads as a car and not a block of glass.
    float mid = (c.cabinRear + c.cabinFront) * 0.5f;
    for (float s : {-1.0f, 1.0f}) b.Box({s * 0.465f - 0.01f, c.belt, mid - 0.02f}, {s * 0.465f + 0.01f, roofBase, mid + 0.02f}, kWhite, 1);

    const Rgb bumper = c.chromeBumpers ? kChrome : kTrim;
    b.Box({-0.49f, bottom, 0.46f}, {0.49f, bottom + 0.12f, 0.5f}, bumper);
    b.Box({-0.49f, bottom, -0.5f}, {0.49f, bottom + 0.12f, -0.46f}, bumper);
    // Lamps and grille.
    float lampY = c.belt - c.noseDrop - 0.1f;
    for (float s : {-1.0f, 1.0f}) {
        b.Box({s * 0.36f - 0.08f, lampY, 0.465f}, {s * 0.36f + 0.08f, lampY + 0.07f, 0.48f}, kHeadlamp);
        float tailY = c.belt - c.tailDrop - 0.1f;
        b.Box({s * 0.37f - 0.08f, tailY, -0.48f}, {s * 0.37f + 0.08f, tailY + 0.07f, -0.465f}, kTaillamp);
    }
    b.Box({-0.2f, lampY - 0.02f, 0.465f}, {0.2f, lampY + 0.06f, 0.478f}, kTrim);
    // Sills, dark under the doors.
    for (float s : {-1.0f, 1.0f}) b.Box({s * 0.485f - 0.01f, bottom, -0.3f}, {s * 0.485f + 0.01f, bottom + 0.05f, 0.3f}, kTrim);

    for (const MeshPart& part : shape.parts) {
        const Rgb col = FinishColour(part);
        const float paint = part.finish == Finish::Paint ? 1.0f : 0.0f;
        if (part.shape == MeshPart::Shape::Cylinder) b.Cylinder(part.a, part.b, part.radius, part.segments, col, paint);
        else b.Box(part.a, part.b, col, paint);
    }
}

// ------------------------------------------------------------------ the rest

void BuildWheel(Builder& b) {
    b.Cylinder({-0.44f, 0, 0}, {0.44f, 0, 0}, 0.5f, 18, kRubber, 0);
    for (float s : {-1.0f, 1.0f}) {
        b.Cylinder({s * 0.44f, 0, 0}, {s * 0.47f, 0, 0}, 0.32f, 14, kChrome, 1);
        // Five spokes: what shows the wheel turning.
        for (int i = 0; i < 5; ++i) {
            float a = kPi * 2 * static_cast<float>(i) / 5.0f;
            Vec3 d{0, std::cos(a), std::sin(a)}, side{0, -std::sin(a), std::cos(a)};
            Vec3 o{s * 0.485f, 0, 0};
            Vec3 p0 = o + side * 0.04f, p1 = o - side * 0.04f, p2 = o - side * 0.04f + d * 0.3f, p3 = o + side * 0.04f + d * 0.3f;
            Rgb dark{0.25f, 0.25f, 0.27f};
            if (s > 0) b.Quad(p0, p3, p2, p1, dark, 0);
            else b.Quad(p0, p1, p2, p3, dark, 0);
        }
        b.Cylinder({s * 0.47f, 0, 0}, {s * 0.5f, 0, 0}, 0.08f, 8, kTrim, 0);
    }
}

void BuildArrow(Builder& b, int variant) {
    if (variant == 1) {
        // Pointing down: a shaft above a four-sided head.
        b.Box({-0.12f, 0.0f, -0.12f}, {0.12f, 0.5f, 0.12f}, kWhite, 1);
        Vec3 tip{0, -0.5f, 0};
        Vec3 c[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
        for (int i = 0; i < 4; ++i) b.Tri(c[i], c[(i + 1) % 4], tip, kWhite, 1);
        b.Quad(c[0], c[3], c[2], c[1], kWhite, 1);
        return;
    }
    b.Box({-0.16f, -0.5f, -0.5f}, {0.16f, 0.5f, 0.05f}, kWhite, 1);
    Vec3 l0{-0.5f, -0.5f, 0.05f}, r0{0.5f, -0.5f, 0.05f}, t0{0, -0.5f, 0.5f};
    Vec3 l1{-0.5f, 0.5f, 0.05f}, r1{0.5f, 0.5f, 0.05f}, t1{0, 0.5f, 0.5f};
    b.Tri(l1, t1, r1, kWhite, 1);
    b.Tri(l0, r0, t0, kWhite, 1);
    b.Quad(l0, l1, r1, r0, kWhite, 1);
    b.Quad(r0, r1, t1, t0, kWhite, 1);
    b.Quad(t0, t1, l1, l0, kWhite, 1);
}

void BuildRing(Builder& b) {
    const int major = 32, minor = 8;
    const float R = 0.45f, r = 0.05f;
    auto at = [&](int i, int j) {
        float u = kPi * 2 * static_cast<float>(i) / major, v = kPi * 2 * static_cast<float>(j) / minor;
        float cx = std::cos(u), cy = std::sin(u);
        return Vec3{(R + r * std::cos(v)) * cx, (R + r * std::cos(v)) * cy, r * std::sin(v)};
    };
    for (int i = 0; i < major; ++i)
        for (int j = 0; j < minor; ++j) b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), kWhite, 1);
}

void BuildSphere(Builder& b) {
    const int rings = 8, segs = 14;
    auto at = [&](int i, int j) {
        float th = kPi * static_cast<float>(i) / rings, ph = kPi * 2 * static_cast<float>(j) / segs;
        return Vec3{0.5f * std::sin(th) * std::cos(ph), 0.5f * std::cos(th), 0.5f * std::sin(th) * std::sin(ph)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            Vec3 a = at(i, j), bb = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (i == 0) b.Tri(a, c, bb, kWhite, 1);
            else if (i == rings - 1) b.Tri(a, d, bb, kWhite, 1);
            else b.Quad(a, d, c, bb, kWhite, 1);
        }
}

void BuildBuilding(Builder& b) {
    b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kWhite, 1);
    const int floors = 5, cols = 4;
    const Rgb lit{0.95f, 0.85f, 0.55f};
    for (int f = 0; f < floors; ++f)
        for (int c = 0; c < cols; ++c) {
            float y0 = -0.4f + 0.18f * static_cast<float>(f), y1 = y0 + 0.1f;
            float a0 = -0.4f + 0.21f * static_cast<float>(c), a1 = a0 + 0.13f;
            Rgb col = ((f * 7 + c * 3) % 5 == 0) ? lit : kGlass;
            const float e = 0.503f;
            b.Quad({a0, y0, -e}, {a0, y1, -e}, {a1, y1, -e}, {a1, y0, -e}, col, 0);
            b.Quad({a1, y0, e}, {a1, y1, e}, {a0, y1, e}, {a0, y0, e}, col, 0);
            b.Quad({e, y0, a0}, {e, y1, a0}, {e, y1, a1}, {e, y0, a1}, col, 0);
            b.Quad({-e, y0, a1}, {-e, y1, a1}, {-e, y1, a0}, {-e, y0, a0}, col, 0);
        }
}

void BuildFuelPump(Builder& b) {
    b.Box({-0.5f, -0.5f, -0.35f}, {0.5f, 0.5f, 0.35f}, kWhite, 1);
    b.Box({-0.3f, 0.1f, 0.35f}, {0.3f, 0.35f, 0.37f}, kGlass);
    b.Box({-0.35f, -0.1f, 0.35f}, {-0.2f, 0.02f, 0.4f}, kTrim);
    b.Box({0.35f, -0.4f, 0.36f}, {0.42f, 0.05f, 0.42f}, kRubber);
    b.Box({-0.5f, 0.38f, -0.37f}, {0.5f, 0.5f, 0.37f}, kWhite);
}

void BuildStriped(Builder& b, bool alongZ, int blocks) {
    for (int i = 0; i < blocks; ++i) {
        float a0 = -0.5f + static_cast<float>(i) / static_cast<float>(blocks);
        float a1 = a0 + 1.0f / static_cast<float>(blocks);
        Rgb col = (i % 2 == 0) ? kRed : kWhite;
        if (alongZ) b.Box({-0.5f, -0.5f, a0}, {0.5f, 0.5f, a1}, col);
        else b.Box({a0, -0.5f, -0.5f}, {a1, 0.5f, 0.5f}, col);
    }
}

void BuildTree(Builder& b) {
    b.Cylinder({0, -0.5f, 0}, {0, -0.15f, 0}, 0.08f, 8, kBark, 0);
    b.Cylinder({0, -0.25f, 0}, {0, 0.2f, 0}, 0.5f, 9, kLeaf, 0, 0.2f);
    b.Cylinder({0, 0.05f, 0}, {0, 0.5f, 0}, 0.38f, 9, {0.24f, 0.58f, 0.22f}, 0, 0.0f);
}

void BuildBayOutline(Builder& b) {
    const float w = 0.04f, y = 0.01f;
    auto strip = [&](float x0, float z0, float x1, float z1) { b.Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, kWhite, 1); };
    strip(-0.5f, -0.5f, -0.5f + w, 0.5f);
    strip(0.5f - w, -0.5f, 0.5f, 0.5f);
    strip(-0.5f, -0.5f, 0.5f, -0.5f + w);
}

}  // namespace

MeshData BuildMesh(MeshKind kind, int variant, const CarBodyShape* carBody) {
    Builder b;
    switch (kind) {
        case MeshKind::Box:
            switch (variant) {
                case 1: BuildBuilding(b); break;
                case 2: BuildFuelPump(b); break;
                case 3: BuildStriped(b, false, 8); break;
                case 4: BuildStriped(b, true, 8); break;
                default: b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kWhite, 1);
            }
            break;
        case MeshKind::Cylinder:
            if (variant == 1) BuildTree(b);
            else b.Cylinder({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, 16, kWhite, 1);
            break;
        case MeshKind::Sphere: BuildSphere(b); break;
        case MeshKind::Plane:
            if (variant == 1) BuildBayOutline(b);
            else b.Quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, kWhite, 1);
            break;
        case MeshKind::Wedge:
            b.Hexa({Vec3{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f},
                    {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
                   kWhite, 1);
            break;
        case MeshKind::Ring: BuildRing(b); break;
        case MeshKind::Arrow: BuildArrow(b, variant); break;
        case MeshKind::Wheel: BuildWheel(b); break;
        case MeshKind::CarBody: {
            static const CarBodyShape kPlain{};
            BuildCar(b, carBody ? *carBody : kPlain);
            break;
        }
        case MeshKind::Text3D:
            b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kTrim);
            b.Box({-0.46f, -0.42f, 0.5f}, {0.46f, 0.42f, 0.52f}, kWhite, 1);
            break;
    }
    return b.Finish();
}

}  // namespace cp::gl
