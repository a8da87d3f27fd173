#include "platform/render/gl/MeshLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/gl/CarMeshes.h"
#include "platform/render/gl/MeshBuilder.h"

namespace cp::gl {

namespace {

using namespace mesh;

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
            else b.Cylinder({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, variant == 2 ? 48 : 16, kWhite, 1);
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
        case MeshKind::Wheel:
            BuildWheel(b, variant >= 0 && variant <= 2 ? static_cast<RimStyle>(variant) : RimStyle::Spokes);
            break;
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
