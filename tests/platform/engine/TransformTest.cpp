/*
 * Checks rotation conversions, parenting, orbiting and the random range against hand-computed
 * values. The transform tests create objects directly in a scene owned by the fixture and run no
 * frames, so each result must be visible as soon as the setter returns. The quaternion and random
 * tests need no engine at all.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace {

void ExpectNear(cp::Vec3 a, cp::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The scene takes a reference to the engine, so engine must stay declared first: it is then built
// before the scene and destroyed after it.
struct TransformTest : ::testing::Test {
    cp::Engine engine;
    cp::Scene scene{engine, 0, "t"};
};

TEST_F(TransformTest, EulerAnglesRoundTripAndAxesFollowYaw) {
    for (cp::Vec3 e : {cp::Vec3{10, 20, 30}, cp::Vec3{0, 270, 0}, cp::Vec3{350, 5, 0}, cp::Vec3{45, 180, 90}}) {
        cp::Vec3 back = cp::Quat::Euler(e).EulerAngles();
        cp::Quat a = cp::Quat::Euler(e), b = cp::Quat::Euler(back);
        // Compares the rotations and not the angle triples, because different triples can describe
        // the same rotation.
        EXPECT_LT(cp::Angle(a, b), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    auto& o = scene.CreateObject("o");
    o.transform().SetEulerAngles({0, 90, 0});
    ExpectNear(o.transform().forward(), {1, 0, 0});  // yaw +90 turns the nose to the right
    ExpectNear(o.transform().right(), {0, 0, -1});
    EXPECT_NEAR(o.transform().eulerAngles().y, 90.0f, 1e-3f);
}

// The heading alone is the Euler angles' y to the bit: the drive model steers by it. Pitches near
// ±90° take the other branch of the inverse; unnormalised and negative quaternions are normalised.
TEST(QuatTest, YawIsTheEulerAnglesHeading) {
    const cp::Quat cases[] = {cp::Quat::Euler({10, 20, 30}),        cp::Quat::Euler({0, 359.9f, 0}),
                              cp::Quat::Euler({89.9999f, 40, 0}),   cp::Quat::Euler({-90, 123, 7}),
                              cp::Quat::Euler({270, 200, 180}),     cp::Quat{0.1f, -0.7f, 0.2f, 3.0f},
                              cp::Quat{-0.5f, -0.5f, -0.5f, -0.5f}, cp::Quat::Identity()};
    for (const cp::Quat& q : cases) {
        const float yaw = q.Yaw(), y = q.EulerAngles().y;
        // Comparing bits is stricter than comparing floats: 0.0f and -0.0f are equal as floats but
        // differ here.
        EXPECT_EQ(std::bit_cast<uint32_t>(yaw), std::bit_cast<uint32_t>(y)) << yaw << " against " << y;
        EXPECT_GE(yaw, 0.0f);
        EXPECT_LT(yaw, 360.0f);
    }
}

TEST_F(TransformTest, ParentingWithAndWithoutKeepingTheWorldPose) {
    auto& parent = scene.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    auto& child = scene.CreateObject("child");
    child.transform().SetPosition({10, 0, 5});

    child.transform().SetParent(&parent.transform(), true);
    ExpectNear(child.transform().position(), {10, 0, 5});
    // The world offset from the parent is (0, 0, 5). At yaw 90 the parent's right is (0, 0, -1),
    // so the offset reads as -5 along local x.
    ExpectNear(child.transform().localPosition(), {-5, 0, 0});

    parent.transform().SetPosition({0, 0, 0});
    ExpectNear(child.transform().position(), {0, 0, 5});

    auto& other = scene.CreateObject("other");
    other.transform().SetLocalPosition({1, 2, 3});
    other.transform().SetParent(&parent.transform(), false);  // keeps the local pose
    ExpectNear(other.transform().localPosition(), {1, 2, 3});
    // The parent now sits at the origin, so only its rotation matters: (1, 2, 3) becomes (3, 2,
    // -1).
    ExpectNear(other.transform().position(), parent.transform().rotation() * cp::Vec3{1, 2, 3});

    child.transform().SetParent(nullptr, true);
    ExpectNear(child.transform().position(), {0, 0, 5});
    // The detached child no longer counts, which leaves only other.
    EXPECT_EQ(parent.transform().childCount(), 1);
}

TEST_F(TransformTest, RotateAroundTurnsPositionAndOrientation) {
    auto& o = scene.CreateObject("o");
    o.transform().SetPosition({5, 0, 0});
    o.transform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(o.transform().position(), {0, 0, -5});
    EXPECT_NEAR(o.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST(RandomTest, SeededAndRangeUpperBoundIsExclusive) {
    cp::Random a(7), b(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(1, 12);
        // Both generators must draw in lock step; an extra draw from either one would break the
        // comparison from there on.
        EXPECT_EQ(v, b.Range(1, 12));
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 12);
        sawLow |= v == 1;
        sawHigh |= v == 11;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range returns its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
