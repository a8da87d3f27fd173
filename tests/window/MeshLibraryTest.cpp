// The procedural meshes: they fill their unit box and have sound normals; the thirteen cars differ,
// stand on the ground with their tyres in sight, and carry their lamps and plate on their ends.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "core/CarTable.h"
#include "platform/render/CarBody.h"
#include "platform/render/gl/MeshLibrary.h"
#include "scenes/CarBodies.h"

namespace {

using cp::MeshKind;
using cp::Vec3;
using cp::gl::BuildMesh;
using cp::gl::MeshData;

struct KindCase {
    MeshKind kind;
    int variant;
};

// CarBody is missing here because its geometry comes from a shape pointer, not a variant number.
// The test below builds the cars in a loop of their own.
const KindCase kEveryMesh[] = {
    {MeshKind::Box, 0},      {MeshKind::Box, 1},      {MeshKind::Box, 2},      {MeshKind::Box, 3},
    {MeshKind::Box, 4},      {MeshKind::Cylinder, 0}, {MeshKind::Cylinder, 1}, {MeshKind::Cylinder, 2},
    {MeshKind::Cylinder, 3}, {MeshKind::Sphere, 0},   {MeshKind::Plane, 0},    {MeshKind::Plane, 1},
    {MeshKind::Wedge, 0},    {MeshKind::Ring, 0},     {MeshKind::Arrow, 0},    {MeshKind::Arrow, 1},
    {MeshKind::Wheel, 0},    {MeshKind::Text3D, 0},
};

/// The drawn body of a carousel index, as the game hands it to the renderer.
MeshData CarMesh(int carouselIndex) { return BuildMesh(MeshKind::CarBody, 0, &carpark::CarBodyOf(carouselIndex)); }

// The ASSERT lines end only this helper, not the calling test, so after one broken mesh the
// caller's loop still goes on to the next. That is why each message carries the name of the mesh
// in what.
void ExpectWellFormed(const MeshData& m, const std::string& what) {
    ASSERT_FALSE(m.vertices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    // Checked before anything else reads through the indices. It stops at the first bad one, so a
    // broken mesh gives one failure instead of thousands.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << what;
    // The box runs from -0.5 to 0.5 on each axis, so the limit of 0.53 allows 0.03 of the box's
    // size: 6 cm on a body 2 m wide.
    for (const auto& v : m.vertices) {
        // A little slack for details laid on a face (windows, plates).
        EXPECT_LE(std::fabs(v.px), 0.53f) << what;
        EXPECT_LE(std::fabs(v.py), 0.53f) << what;
        EXPECT_LE(std::fabs(v.pz), 0.53f) << what;
        EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-3f) << what;
        // Paint is an exact flag, never a blend. The test of the thirteen cars picks vertices with
        // paint == 1.0f and would silently pass over a value in between.
        EXPECT_TRUE(v.paint == 0.0f || v.paint == 1.0f) << what;
    }
}

TEST(MeshLibrary, EveryKindAndVariantIsAClosedSetOfTrianglesInItsUnitBox) {
    for (const auto& c : kEveryMesh)
        ExpectWellFormed(BuildMesh(c.kind, c.variant),
                         "kind " + std::to_string(static_cast<int>(c.kind)) + " variant " + std::to_string(c.variant));
    for (int v = 0; v < carpark::kCarCount; ++v) ExpectWellFormed(CarMesh(v), "car " + std::to_string(v));
    // With no shape passed, the builder must still give a usable body, held to the same rules as
    // the real cars.
    ExpectWellFormed(BuildMesh(MeshKind::CarBody, 0), "car body without a shape");
}

TEST(MeshLibrary, MeshesSpanTheirBoxSoSizeMeansMetres) {
    // Only x and y are measured, since the ring is thin along z. The tolerance leaves room for
    // round kinds built of flat facets, whose corners may fall just short of the full diameter.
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

TEST(MeshLibrary, EveryRimShowsTheWheelTurning) {
    // A plain cylinder looks the same at any turn: the rim's face must not match itself a quarter
    // turn on, whatever its style.
    for (int style = 0; style <= 2; ++style) {
        MeshData m = BuildMesh(MeshKind::Wheel, style);
        std::set<std::tuple<int, int, int>> rim;
        // Rounds to steps of 1/200 so that points can be compared exactly after a turn, free of
        // float noise: 0.3 becomes 60.
        auto key = [](float x, float y, float z) {
            return std::tuple<int, int, int>{static_cast<int>(std::lround(x * 200)), static_cast<int>(std::lround(y * 200)),
                                             static_cast<int>(std::lround(z * 200))};
        };
        // The wheel turns about x. This keeps the points towards the +x face and within 0.32 of
        // the axle, leaving out the outermost part of the wheel, whose radius is 0.5.
        for (const auto& v : m.vertices)
            if (v.px > 0.25f && std::hypot(v.py, v.pz) < 0.32f) rim.insert(key(v.px, v.py, v.pz));
        ASSERT_GT(rim.size(), 20u) << "style " << style;
        size_t matched = 0;
        // A quarter turn about x takes (y, z) to (-z, y), so the key (60, 40, 10) looks for (60,
        // -10, 40). Every point finds a partner only if the whole face maps onto itself, as four
        // equal spokes would; five would not.
        for (const auto& [x, y, z] : rim) matched += rim.count({x, -z, y});
        EXPECT_LT(matched, rim.size()) << "style " << style;
    }
}

/// A car's body in metres: x across, y up from the ground under it at rest, z forward.
struct BodyInMetres {
    // A reference, not a copy: the shape belongs to whatever CarBodyOf hands out and has to
    // outlive this object.
    const cp::CarBodyShape& shape;
    std::vector<Vec3> points;
    std::vector<uint32_t> indices;
    explicit BodyInMetres(int carouselIndex) : shape(carpark::CarBodyOf(carouselIndex)) {
        MeshData m = BuildMesh(MeshKind::CarBody, 0, &shape);
        // Height is shifted by half a box before scaling, so -0.5 lands on the ground at 0 and 0.5
        // at size.y. Width and length stay centred on the car.
        for (const auto& v : m.vertices)
            points.push_back({v.px * shape.size.x, (v.py + 0.5f) * shape.size.y, v.pz * shape.size.z});
        indices = m.indices;
    }
    /// Whether the segment from a to b passes through any triangle of the body.
    bool Blocks(Vec3 a, Vec3 b) const {
        // The Möller–Trumbore test. Because d is the whole segment and is not normalised, t is the
        // fraction of the way from a to b.
        const Vec3 d = b - a;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vec3 p0 = points[indices[i]], e1 = points[indices[i + 1]] - p0, e2 = points[indices[i + 2]] - p0;
            const Vec3 h = cp::Cross(d, e2);
            const float det = cp::Dot(e1, h);
            // The segment runs parallel to the triangle, or the triangle has no area; dividing by
            // det would give nonsense. The sign of det is not looked at, so a triangle blocks from
            // both sides.
            if (std::fabs(det) < 1e-9f) continue;
            const Vec3 s0 = a - p0;
            const float u = cp::Dot(s0, h) / det;
            const Vec3 q = cp::Cross(s0, e1);
            const float w = cp::Dot(d, q) / det, t = cp::Dot(e2, q) / det;
            // u and w place the hit inside the triangle. The strict limits on t ignore a triangle
            // that only touches an end of the segment.
            if (u >= 0 && w >= 0 && u + w <= 1 && t > 0 && t < 1) return true;
        }
        return false;
    }
};

TEST(MeshLibrary, EveryCarStandsOnTheGroundWithItsTyresInSightThroughTheArches) {
    for (int car = 0; car < carpark::kCarCount; ++car) {
        BodyInMetres body(car);
        float lowest = 1e9f;
        for (Vec3 p : body.points) lowest = std::min(lowest, p.y);
        EXPECT_GE(lowest, 0.0f) << "car " << car << " reaches under the ground";
        const cp::CarWheelPlace& w = body.shape.wheels;
        // From the side, every part of each tyre's wall can be seen: the arches are cut round it.
        int hidden = 0;
        for (float side : {-1.0f, 1.0f})
            for (float axle : {-0.5f, 0.5f})
                for (int k = 0; k < 12; ++k) {
                    // Twelve points round the wall at 0.8 of the wheel's radius. The hub is one
                    // radius above the ground, so with a radius of 0.35 m the points lie between
                    // 0.07 and 0.63 m high.
                    const float a = cp::kPi * 2 * static_cast<float>(k) / 12.0f;
                    const Vec3 onTyre{side * (w.track + w.width) * 0.5f, w.radius + 0.8f * w.radius * std::cos(a),
                                      axle * w.base + 0.8f * w.radius * std::sin(a)};
                    // Looks straight in from 2 m outside the tyre's outer wall, and adds one for
                    // each point the body hides.
                    hidden += body.Blocks(onTyre + Vec3{side * 2.0f, 0, 0}, onTyre);
                }
        EXPECT_EQ(hidden, 0) << "car " << car;
    }
}

TEST(MeshLibrary, LampsAndPlateSitOnTheirEndOfTheBodyWithoutOverlapping) {
    for (int car = 0; car < carpark::kCarCount; ++car) {
        const cp::CarBodyShape& shape = carpark::CarBodyOf(car);
        const cp::CarLamps l = cp::LampsOf(shape);
        const cp::CarOutline o(shape);
        const cp::CarLamp* front[] = {&l.head, &l.frontIndicator};
        const cp::CarLamp* rear[] = {&l.tail, &l.reverse, &l.rearIndicator, &l.plate};
        auto check = [&](const cp::CarLamp* lamp, float end) {
            // The outline is sampled 5 cm in from the end, so a 4.5 m car is measured at z = 2.2
            // while its lamps must lie within 6 cm of 2.25.
            const cp::CarSection s = o.At(end * (o.length * 0.5f - 0.05f));
            EXPECT_NEAR(lamp->centre.z, end * o.length * 0.5f, 0.06f) << "car " << car;
            EXPECT_LE(std::fabs(lamp->centre.x) + lamp->halfWidth, s.halfWidth) << "car " << car;
            EXPECT_GE(lamp->centre.y - lamp->halfHeight, o.sill - 0.02f) << "car " << car;
            EXPECT_LE(lamp->centre.y + lamp->halfHeight, s.top) << "car " << car;
        };
        // Lamps of one end, mirrored to both sides, keep apart (the plate sits in the middle).
        auto overlap = [](const cp::CarLamp& a, float sa, const cp::CarLamp& b, float sb) {
            // Two rectangles overlap when their centres are closer than the sum of their half
            // sizes on both axes; edges that just meet do not count. The signs mirror each lamp to
            // the left or right.
            return std::fabs(a.centre.x * sa - b.centre.x * sb) < a.halfWidth + b.halfWidth &&
                   std::fabs(a.centre.y - b.centre.y) < a.halfHeight + b.halfHeight;
        };
        for (auto* lamp : front) check(lamp, 1);
        for (auto* lamp : rear) check(lamp, -1);
        // The ends are kept in separate lists because overlap ignores z: a head lamp and a tail
        // lamp may share the same x and y.
        const std::vector<std::vector<const cp::CarLamp*>> ends{{std::begin(front), std::end(front)},
                                                                {std::begin(rear), std::end(rear)}};
        for (const auto& list : ends)
            for (size_t i = 0; i < list.size(); ++i)
                for (size_t j = 0; j < list.size(); ++j)
                    for (float si : {-1.0f, 1.0f})
                        for (float sj : {-1.0f, 1.0f}) {
                            // A lamp is skipped against itself, and a centred one also against its
                            // mirror image, which is the same rectangle. Other lamps do meet their
                            // own mirror image, which catches one reaching over the middle: centre
                            // 0.1 and half width 0.15 give 0.2 < 0.3.
                            const bool itself = i == j && (si == sj || list[i]->centre.x == 0.0f);
                            if (!itself) {
                                EXPECT_FALSE(overlap(*list[i], si, *list[j], sj))
                                    << "car " << car << " lamps " << i << ", " << j;
                            }
                        }
    }
}

TEST(MeshLibrary, TheThirteenCarsDifferInShapeAndColour) {
    struct Profile {
        float roof, lowest;
        size_t vertices;
        // The set treats two cars as duplicates only when roof, lowest painted point and vertex
        // count are all equal; a difference in one is enough.
        bool operator<(const Profile& o) const {
            return std::tie(roof, lowest, vertices) < std::tie(o.roof, o.lowest, o.vertices);
        }
    };
    std::set<Profile> profiles;
    std::set<std::tuple<float, float, float>> colours;
    for (int v = 0; v < carpark::kCarCount; ++v) {
        MeshData m = CarMesh(v);
        // Starts above anything in the unit box, so the first painted vertex replaces it.
        float lowest = 1;
        for (const auto& vert : m.vertices)
            if (vert.paint == 1.0f) lowest = std::min(lowest, vert.py);
        profiles.insert({m.boundsMax.y, lowest, m.vertices.size()});
        cp::Color c = carpark::kCars[static_cast<size_t>(v)].look.paint;
        colours.insert({c.r, c.g, c.b});
    }
    // A set drops duplicates, so it reaches the number of cars only if no two are alike.
    EXPECT_EQ(profiles.size(), static_cast<size_t>(carpark::kCarCount));
    EXPECT_EQ(colours.size(), static_cast<size_t>(carpark::kCarCount));
    // In metres, the minibus stands far taller than the hypercar.
    auto roof = [](int car) { return (CarMesh(car).boundsMax.y + 0.5f) * carpark::CarBodyOf(car).size.y; };
    // Heights are turned into metres first, because in the unit box every roof lies near 0.5
    // whatever the car's real size.
    EXPECT_GT(roof(3), roof(12) + 0.6f);
}

TEST(MeshLibrary, UnknownVariantsFallBackInsteadOfFailing) {
    // Indices past either end must give car 0, and an unknown box variant must give variant 0.
    // Vertex counts stand in for comparing the whole meshes.
    EXPECT_EQ(CarMesh(99).vertices.size(), CarMesh(0).vertices.size());
    EXPECT_EQ(CarMesh(-1).vertices.size(), CarMesh(0).vertices.size());
    EXPECT_EQ(BuildMesh(MeshKind::Box, 42).vertices.size(), BuildMesh(MeshKind::Box, 0).vertices.size());
}

}  // namespace
