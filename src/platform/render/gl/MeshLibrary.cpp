/*
 * Turns a mesh kind and variant into triangles: BuildMesh picks the shape, a helper fills a
 * Builder, and Finish returns the data with its bounds. The shapes built here are about one unit
 * across and centred on the origin, so an instance's scale acts as its size. Their irregular
 * details come from indices and hashed positions, not from random numbers, so the same request
 * gives the same shape again.
 */
#include "platform/render/gl/MeshLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/gl/CarMeshes.h"
#include "platform/render/gl/MeshBuilder.h"

namespace cp::gl {

namespace {

using namespace mesh;

// Variant 1 is the arrow that points down; any other value gives a thick flat one pointing along
// +z, its shaft ending where the three-sided head begins at z = 0.05.
void BuildArrow(Builder& b, int variant) {
    if (variant == 1) {
        // Pointing down: a shaft above a four-sided head.
        b.Box({-0.12f, 0.0f, -0.12f}, {0.12f, 0.5f, 0.12f}, kWhite, 1);
        Vec3 tip{0, -0.5f, 0};
        Vec3 c[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
        // The modulo joins the last corner back to the first, closing the head's four sides; the
        // quad after the loop covers its top.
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
    // The ring stands in the xy plane with its hole along z. The tube's centre line is at 0.45 and
    // its radius 0.05, so it reaches from 0.4 to 0.5 and fills the unit size exactly.
    const int major = 32, minor = 8;
    const float R = 0.45f, r = 0.05f;
    auto at = [&](int i, int j) {
        float u = kPi * 2 * static_cast<float>(i) / major, v = kPi * 2 * static_cast<float>(j) / minor;
        float cx = std::cos(u), cy = std::sin(u);
        return Vec3{(R + r * std::cos(v)) * cx, (R + r * std::cos(v)) * cy, r * std::sin(v)};
    };
    // Indices i + 1 and j + 1 may reach the full count, which is one whole turn and lands back on
    // the start, so no wrap is needed.
    for (int i = 0; i < major; ++i)
        for (int j = 0; j < minor; ++j) b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), kWhite, 1);
}

void BuildSphere(Builder& b) {
    const int rings = 8, segs = 14;
    auto at = [&](int i, int j) {
        // Row 0 is the top pole and row 8 the bottom one; j goes round the y axis.
        float th = kPi * static_cast<float>(i) / rings, ph = kPi * 2 * static_cast<float>(j) / segs;
        return Vec3{0.5f * std::sin(th) * std::cos(ph), 0.5f * std::cos(th), 0.5f * std::sin(th) * std::sin(ph)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            Vec3 a = at(i, j), bb = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // At a pole two of the four corners fall together, so these rows use single triangles:
            // a and d meet at the top, bb and c at the bottom. That leaves out triangles with no
            // area.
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
            // Five rows and four columns stay inside the wall: the last row spans 0.32 to 0.42,
            // the last column 0.23 to 0.36.
            float y0 = -0.4f + 0.18f * static_cast<float>(f), y1 = y0 + 0.1f;
            float a0 = -0.4f + 0.21f * static_cast<float>(c), a1 = a0 + 0.13f;
            // A fixed pattern picks the lit windows: floor 1, column 1 gives 7 + 3 = 10 and is
            // lit, floor 1, column 2 gives 13 and is dark. It lights one window on each of the
            // lower four floors and none on the top one, alike on all four walls.
            Rgb col = ((f * 7 + c * 3) % 5 == 0) ? lit : kGlass;
            // Just outside the wall at 0.5, so the panes do not fight with it for the same depth.
            const float e = 0.503f;
            b.Quad({a0, y0, -e}, {a0, y1, -e}, {a1, y1, -e}, {a1, y0, -e}, col, 0);
            b.Quad({a1, y0, e}, {a1, y1, e}, {a0, y1, e}, {a0, y0, e}, col, 0);
            b.Quad({e, y0, a0}, {e, y1, a0}, {e, y1, a1}, {e, y0, a1}, col, 0);
            b.Quad({-e, y0, a1}, {-e, y1, a1}, {-e, y1, a0}, {-e, y0, a0}, col, 0);
        }
}

void BuildFuelPump(Builder& b) {
    b.Box({-0.5f, -0.5f, -0.35f}, {0.5f, 0.5f, 0.35f}, kWhite, 1);
    // The details sit on the +z side, which makes it the pump's front.
    b.Box({-0.3f, 0.1f, 0.35f}, {0.3f, 0.35f, 0.37f}, kGlass);
    b.Box({-0.35f, -0.1f, 0.35f}, {-0.2f, 0.02f, 0.4f}, kTrim);
    b.Box({0.35f, -0.4f, 0.36f}, {0.42f, 0.05f, 0.42f}, kRubber);
    b.Box({-0.5f, 0.38f, -0.37f}, {0.5f, 0.5f, 0.37f}, kWhite);
}

void BuildStriped(Builder& b, bool alongZ, int blocks) {
    for (int i = 0; i < blocks; ++i) {
        // With 8 blocks each is 0.125 long: block 1 runs from −0.375 to −0.25 and is white. The
        // even blocks are red, so the row starts red at the negative end and finishes white.
        float a0 = -0.5f + static_cast<float>(i) / static_cast<float>(blocks);
        float a1 = a0 + 1.0f / static_cast<float>(blocks);
        Rgb col = (i % 2 == 0) ? kRed : kWhite;
        if (alongZ) b.Box({-0.5f, -0.5f, a0}, {0.5f, 0.5f, a1}, col);
        else b.Box({a0, -0.5f, -0.5f}, {a1, 0.5f, 0.5f}, col);
    }
}

void BuildTree(Builder& b) {
    // The parts overlap so that no gap shows: the trunk ends inside the lower tier, and that
    // tier's top, 0.2 wide at y = 0.2, is inside the upper cone, which is still about 0.25 wide
    // there.
    b.Cylinder({0, -0.5f, 0}, {0, -0.15f, 0}, 0.08f, 8, kBark, 0);
    b.Cylinder({0, -0.25f, 0}, {0, 0.2f, 0}, 0.5f, 9, kLeaf, 0, 0.2f);
    b.Cylinder({0, 0.05f, 0}, {0, 0.5f, 0}, 0.38f, 9, {0.24f, 0.58f, 0.22f}, 0, 0.0f);
}

// A faceted clump of leaves: an icosahedron, its faces split once for the big clumps, each
// corner pushed in or out a little; darker underneath, where the crown shades itself.
void Clump(Builder& b, Vec3 centre, Vec3 radius, int splits, Rgb leaf, uint32_t salt) {
    // The golden ratio: with it the twelve corners below are equally far from the centre and the
    // twenty faces are equal.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vec3> corners = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    auto unit = [](Vec3 v) { return v * (1.0f / std::sqrt(Dot(v, v))); };
    for (Vec3& c : corners) c = unit(c);
    for (int s = 0; s < splits; ++s) {
        std::vector<std::array<int, 3>> next;
        for (const auto& f : faces) {
            int mid[3];
            for (int e = 0; e < 3; ++e) {
                // Pushing the midpoint out to the unit sphere rounds the clump. Two faces sharing
                // an edge each add their own copy, but the sum is the same in either order, so the
                // copies match exactly and get the same bump.
                corners.push_back(unit(corners[static_cast<size_t>(f[static_cast<size_t>(e)])] +
                                       corners[static_cast<size_t>(f[static_cast<size_t>((e + 1) % 3)])]));
                mid[e] = static_cast<int>(corners.size()) - 1;
            }
            // Three corner triangles and the middle one, all wound like their parent so the
            // normals stay on the same side. One split turns 20 faces into 80.
            next.push_back({f[0], mid[0], mid[2]});
            next.push_back({f[1], mid[1], mid[0]});
            next.push_back({f[2], mid[2], mid[1]});
            next.push_back({mid[0], mid[1], mid[2]});
        }
        faces = std::move(next);
    }
    // The same corner gets the same push wherever it is shared, so the clump stays closed.
    auto bump = [&](Vec3 c) {
        // Rounding to thousandths gives the hash whole numbers; negative ones wrap when cast to
        // unsigned, which is well defined. The salt gives each clump its own dents.
        auto h = static_cast<uint32_t>(std::lround(c.x * 1000.0f)) * 73856093u ^
                 static_cast<uint32_t>(std::lround(c.y * 1000.0f)) * 19349663u ^
                 static_cast<uint32_t>(std::lround(c.z * 1000.0f)) * 83492791u ^ salt;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        // From 0.85 to just under 1.15; a remainder of 500 leaves the corner where it was.
        return 0.85f + 0.3f * static_cast<float>(h % 1000u) / 1000.0f;
    };
    auto at = [&](int i) {
        // The bump is taken on the unit sphere, before the radii stretch it, so it depends on the
        // corner's direction and not on the clump's size.
        Vec3 c = corners[static_cast<size_t>(i)] * bump(corners[static_cast<size_t>(i)]);
        return centre + Vec3{c.x * radius.x, c.y * radius.y, c.z * radius.z};
    };
    for (const auto& f : faces) {
        Vec3 p0 = at(f[0]), p1 = at(f[1]), p2 = at(f[2]);
        const float up = ((p0.y + p1.y + p2.y) / 3.0f - centre.y) / radius.y;  // −1 under to 1 on top
        // The leaf colour is scaled by 0.72 at the bottom, 0.86 at mid height and 1 at the top.
        const float k = 0.72f + 0.28f * (up * 0.5f + 0.5f);
        b.Tri(p0, p1, p2, {leaf.r * k, leaf.g * k, leaf.b * k}, 0);
    }
}

void BuildBroadleaf(Builder& b) {
    b.Cylinder({0, -0.5f, 0}, {0, -0.02f, 0}, 0.05f, 7, kBark, 0, 0.032f);
    // Two boughs into the crown.
    b.Cylinder({0, -0.2f, 0}, {0.14f, 0.02f, 0.05f}, 0.025f, 5, kBark, 0, 0.015f);
    b.Cylinder({0, -0.15f, 0}, {-0.12f, 0.05f, -0.08f}, 0.022f, 5, kBark, 0, 0.014f);
    // The clumps alone get the foliage surface; the trunk and boughs are already stored with the
    // earlier value.
    b.SetSurface(MeshSurface::Foliage);
    // The main clump is split once and the four around it are not, which keeps the crown to 80 + 4
    // · 20 = 160 triangles.
    Clump(b, {0, 0.16f, 0}, {0.34f, 0.3f, 0.34f}, 1, {0.23f, 0.47f, 0.17f}, 1);
    Clump(b, {0.2f, 0.02f, 0.12f}, {0.24f, 0.2f, 0.24f}, 0, {0.27f, 0.52f, 0.19f}, 2);
    Clump(b, {-0.2f, 0.06f, -0.1f}, {0.25f, 0.22f, 0.25f}, 0, {0.2f, 0.43f, 0.16f}, 3);
    Clump(b, {-0.06f, 0.0f, 0.24f}, {0.22f, 0.2f, 0.22f}, 0, {0.25f, 0.5f, 0.2f}, 4);
    Clump(b, {0.08f, 0.32f, -0.12f}, {0.2f, 0.17f, 0.2f}, 0, {0.3f, 0.55f, 0.21f}, 5);
    b.SetSurface(MeshSurface::Matte);
}

void BuildBayOutline(Builder& b) {
    const float w = 0.04f, y = 0.01f;
    auto strip = [&](float x0, float z0, float x1, float z1) {
        // Wound to face up as long as x0 < x1 and z0 < z1. The small height keeps the lines clear
        // of a floor at y = 0.
        b.Quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, kWhite, 1);
    };
    // Two sides and the −z end; the +z end stays open. Widths are fractions of the unit square, so
    // an uneven scale makes the side lines and the end line differ.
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
                // An unknown variant falls back to the plain cube.
                default: b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kWhite, 1);
            }
            break;
        case MeshKind::Cylinder:
            if (variant == 1) BuildTree(b);
            else if (variant == 3) BuildBroadleaf(b);
            else b.Cylinder({0, -0.5f, 0}, {0, 0.5f, 0}, 0.5f, variant == 2 ? 48 : 16, kWhite, 1);
            break;
        case MeshKind::Sphere: BuildSphere(b); break;
        case MeshKind::Plane:
            if (variant == 1) BuildBayOutline(b);
            else b.Quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, kWhite, 1);
            break;
        case MeshKind::Wedge:
            // The top's back corners repeat the bottom's, so the back face shrinks to a line and
            // the top becomes a ramp rising towards +z. Quad copes with the faces this collapses.
            b.Hexa({Vec3{-0.5f, -0.5f, -0.5f},
                    {0.5f, -0.5f, -0.5f},
                    {0.5f, -0.5f, 0.5f},
                    {-0.5f, -0.5f, 0.5f},
                    {-0.5f, -0.5f, -0.5f},
                    {0.5f, -0.5f, -0.5f},
                    {0.5f, 0.5f, 0.5f},
                    {-0.5f, 0.5f, 0.5f}},
                   kWhite, 1);
            break;
        case MeshKind::Ring: BuildRing(b); break;
        case MeshKind::Arrow: BuildArrow(b, variant); break;
        case MeshKind::Wheel:
            // The range check comes before the cast, so a variant outside 0 to 2 gets spokes and
            // not an invalid style.
            BuildWheel(b, variant >= 0 && variant <= 2 ? static_cast<RimStyle>(variant) : RimStyle::Spokes);
            break;
        case MeshKind::CarBody: {
            // Stands in when no body shape is given; it is built once, on first use, and then
            // shared.
            static const CarBodyShape kPlain{};
            BuildCar(b, carBody ? *carBody : kPlain);
            break;
        }
        case MeshKind::Text3D:
            // A dark board with a slightly smaller white plate standing 0.02 proud of its +z face,
            // so the board shows as a frame.
            b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kTrim);
            b.Box({-0.46f, -0.42f, 0.5f}, {0.46f, 0.42f, 0.52f}, kWhite, 1);
            break;
    }
    return b.Finish();
}

}  // namespace cp::gl
