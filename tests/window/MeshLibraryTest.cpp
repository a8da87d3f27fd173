// The procedural meshes: they fill their unit box, have sound normals, and the thirteen cars differ.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "core/CarTable.h"
#include "platform/render/gl/MeshLibrary.h"
#include "scenes/CarBodies.h"

namespace {

using cp::MeshKind;
using cp::gl::BuildMesh;
using cp::gl::MeshData;

struct KindCase {
    MeshKind kind;
    int variant;
};

const KindCase kEveryMesh[] = {
    {MeshKind::Box, 0},      {MeshKind::Box, 1},      {MeshKind::Box, 2},     {MeshKind::Box, 3},
    {MeshKind::Box, 4},      {MeshKind::Cylinder, 0}, {MeshKind::Cylinder, 1}, {MeshKind::Sphere, 0},
    {MeshKind::Plane, 0},    {MeshKind::Plane, 1},    {MeshKind::Wedge, 0},   {MeshKind::Ring, 0},
    {MeshKind::Arrow, 0},    {MeshKind::Arrow, 1},    {MeshKind::Wheel, 0},   {MeshKind::Text3D, 0},
};

/// The drawn body of a carousel index, as the game hands it to the renderer.
MeshData CarMesh(int carouselIndex) { return BuildMesh(MeshKind::CarBody, 0, &carpark::CarBodyOf(carouselIndex)); }

void ExpectWellFormed(const MeshData& m, const std::string& what) {
    ASSERT_FALSE(m.vertices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << what;
    for (const auto& v : m.vertices) {
        // A little slack for details laid on a face (windows, plates).
        EXPECT_LE(std::fabs(v.px), 0.53f) << what;
        EXPECT_LE(std::fabs(v.py), 0.53f) << what;
        EXPECT_LE(std::fabs(v.pz), 0.53f) << what;
        EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-3f) << what;
        EXPECT_TRUE(v.paint == 0.0f || v.paint == 1.0f) << what;
    }
}

TEST(MeshLibrary, EveryKindAndVariantIsAClosedSetOfTrianglesInItsUnitBox) {
    for (const auto& c : kEveryMesh)
        ExpectWellFormed(BuildMesh(c.kind, c.variant), "kind " + std::to_string(static_cast<int>(c.kind)) + " variant " + std::to_string(c.variant));
    for (int v = 0; v < carpark::kCarCount; ++v) ExpectWellFormed(CarMesh(v), "car " + std::to_string(v));
    ExpectWellFormed(BuildMesh(MeshKind::CarBody, 0), "car body without a shape");
}

TEST(MeshLibrary, MeshesSpanTheirBoxSoSizeMeansMetres) {
    for (MeshKind k : {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Wheel, MeshKind::Ring}) {
        MeshData m = BuildMesh(k, 0);
        EXPECT_NEAR(m.boundsMax.x - m.boundsMin.x, 1.0f, 0.02f) << static_cast<int>(k);
        EXPECT_NEAR(m.boundsMax.y - m.boundsMin.y, 1.0f, 0.02f) << static_cast<int>(k);
    }
    // A plane is flat, facing up; the ring is a hoop one tube thick along z.
    MeshData plane = BuildMesh(MeshKind::Plane, 0);
    EXPECT_FLOAT_EQ(plane.boundsMax.y - plane.boundsMin.y, 0.0f);
    for (const auto& v : plane.vertices) EXPECT_FLOAT_EQ(v.ny, 1.0f);
    MeshData ring = BuildMesh(MeshKind::Ring, 0);
    EXPECT_NEAR(ring.boundsMax.z - ring.boundsMin.z, 0.1f, 0.01f);
}

TEST(MeshLibrary, WheelHasSpokesOffTheAxleSoATurnShows) {
    // A plain cylinder looks the same at any turn; spokes make the wheel's rotation visible.
    MeshData m = BuildMesh(MeshKind::Wheel, 0);
    std::set<std::tuple<int, int>> rimDirections;
    for (const auto& v : m.vertices)
        if (std::fabs(v.px) > 0.48f && std::hypot(v.py, v.pz) > 0.25f)
            rimDirections.insert({static_cast<int>(std::lround(std::atan2(v.pz, v.py) * 10)), 0});
    EXPECT_GE(rimDirections.size(), 5u);
    // Not symmetric under a quarter turn about the axle (five spokes).
    bool matched = true;
    for (const auto& v : m.vertices) {
        if (std::fabs(v.px) < 0.48f || std::hypot(v.py, v.pz) < 0.25f || std::hypot(v.py, v.pz) > 0.34f) continue;
        bool found = false;
        for (const auto& w : m.vertices)
            if (std::fabs(w.px - v.px) < 1e-4f && std::fabs(w.py + v.pz) < 1e-3f && std::fabs(w.pz - v.py) < 1e-3f) found = true;
        matched = matched && found;
    }
    EXPECT_FALSE(matched);
}

TEST(MeshLibrary, TheThirteenCarsDifferInShapeAndColour) {
    struct Profile {
        float roof, lowest;
        size_t vertices;
        bool operator<(const Profile& o) const { return std::tie(roof, lowest, vertices) < std::tie(o.roof, o.lowest, o.vertices); }
    };
    std::set<Profile> profiles;
    std::set<std::tuple<float, float, float>> colours;
    for (int v = 0; v < carpark::kCarCount; ++v) {
        MeshData m = CarMesh(v);
        float lowest = 1;
        for (const auto& vert : m.vertices)
            if (vert.paint == 1.0f) lowest = std::min(lowest, vert.py);
        profiles.insert({m.boundsMax.y, lowest, m.vertices.size()});
        cp::Color c = carpark::kCars[static_cast<size_t>(v)].look.paint;
        colours.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(profiles.size(), static_cast<size_t>(carpark::kCarCount));
    EXPECT_EQ(colours.size(), static_cast<size_t>(carpark::kCarCount));
    // The minibus stands taller than the hypercar.
    EXPECT_GT(CarMesh(3).boundsMax.y, CarMesh(12).boundsMax.y + 0.2f);
}

TEST(MeshLibrary, UnknownVariantsFallBackInsteadOfFailing) {
    EXPECT_EQ(CarMesh(99).vertices.size(), CarMesh(0).vertices.size());
    EXPECT_EQ(CarMesh(-1).vertices.size(), CarMesh(0).vertices.size());
    EXPECT_EQ(BuildMesh(MeshKind::Box, 42).vertices.size(), BuildMesh(MeshKind::Box, 0).vertices.size());
}

}  // namespace
