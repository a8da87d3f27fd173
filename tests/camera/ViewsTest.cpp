// The camera button's views in the real level scenes: the cycle and what each view shows, the
// pick remembered across levels, north up from above, the rear view and its guide lines.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraTouch.h"
#include "camera/ReverseGuides.h"
#include "core/UiNames.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

struct ViewLevel : LevelFixture {
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }
    cp::Transform& Camera() { return cp::MainCamera(scene())->transform(); }
    std::string Caption() { return TextOf("CameraButtonLabel"); }
    /// The camera's offset from the car, in the car's own axes (x right, z forward).
    cp::Vec3 FromCar() {
        cp::Transform& car = Car()->transform();
        return car.rotation().Inverse() * (Camera().position() - car.position());
    }
    void Button() {
        ASSERT_TRUE(Press(names::CameraButton));
        Seconds(1.0f);  // past the ease from one view to the next
    }
    bool GuidesShown() { return Active("ReverseGuides"); }
};

TEST(CameraViews, TheButtonCyclesChaseHighAndTopAndEachShowsWhatItSays) {
    ViewLevel f;
    f.Load(kCityScene, 11);  // on a street, with nothing behind the car to pull a view in
    f.Seconds(0.5f);
    ASSERT_EQ(f.Caption(), "CHASE");
    const cp::Vec3 chase = f.FromCar();
    EXPECT_LT(chase.z, -4.0f) << "behind the car";

    f.Button();
    EXPECT_EQ(f.Caption(), "HIGH");
    EXPECT_EQ(f.prefs().GetInt(keys::CameraView), 1);
    const cp::Vec3 high = f.FromCar();
    EXPECT_GT(high.y, chase.y + 2.0f);
    EXPECT_LT(high.z, -4.0f) << "still behind the car";
    EXPECT_GT(f.Camera().forward().y, -0.7f) << "looking down at the car, not straight down";
    EXPECT_LT(f.Camera().forward().y, -0.3f);

    f.Button();
    EXPECT_EQ(f.Caption(), "TOP");
    const cp::Vec3 top = f.FromCar();
    EXPECT_GT(top.y, 12.0f);
    EXPECT_LT(std::hypot(top.x, top.z), 0.3f) << "straight above the car";
    EXPECT_LT(f.Camera().forward().y, -0.999f) << "looking straight down";
    // The top of the picture is where the car's nose points.
    EXPECT_GT(cp::Dot(f.Camera().up(), f.Car()->transform().forward()), 0.99f);

    f.Button();
    EXPECT_EQ(f.Caption(), "CHASE");
    EXPECT_EQ(f.prefs().GetInt(keys::CameraView), 0);
    EXPECT_LT((f.FromCar() - chase).Length(), 0.3f);
}

TEST(CameraViews, ThePickIsRememberedInTheNextLevel) {
    ViewLevel f;
    f.prefs().SetInt(keys::CameraView, 2);
    f.Load(kCarParkScene, 3);
    EXPECT_EQ(f.Caption(), "TOP");
    EXPECT_GT(f.FromCar().y, 12.0f) << "from the first frame, with no ease from a chase";
    f.Button();
    f.Load(kCityScene, 11);
    EXPECT_EQ(f.Caption(), "CHASE");
    // A value from another version of the game, out of range, shows the nearest view.
    f.prefs().SetInt(keys::CameraView, 7);
    f.Load(kCarParkScene, 3);
    EXPECT_EQ(f.Caption(), "TOP");
}

TEST(CameraViews, FromAboveTurnsWithTheCarOrKeepsNorthUp) {
    for (int north : {0, 1}) {
        SCOPED_TRACE(north ? "north up" : "turning with the car");
        ViewLevel f;
        f.prefs().SetInt(keys::CameraView, 2);
        f.prefs().SetInt(keys::TopView, north);
        f.Load(kCarParkScene, 3);
        const cp::Vec3 pos = f.Car()->transform().position();
        f.Teleport({pos.x, pos.z, 90.0f});  // the car faces east
        f.Seconds(3.0f);
        ASSERT_GT(cp::Dot(f.Car()->transform().forward(), cp::Vec3{1, 0, 0}), 0.99f);
        const cp::Vec3 screenUp = f.Camera().up();
        if (north) EXPECT_GT(cp::Dot(screenUp, cp::Vec3{0, 0, 1}), 0.99f);
        else EXPECT_GT(cp::Dot(screenUp, f.Car()->transform().forward()), 0.99f);
        EXPECT_LT(f.Camera().forward().y, -0.999f);
    }
}

TEST(CameraViews, TheOrbitTurnsTheChasesOnly) {
    ViewLevel f;
    f.Load(kCarParkScene, 3);
    auto* orbit = f.scene().FindObjectOfType<CameraTouch>();
    ASSERT_NE(orbit, nullptr);
    const bool expected[] = {true, false, true};  // after HIGH, TOP, CHASE
    for (bool on : expected) {
        f.Button();
        EXPECT_EQ(orbit->enabled(), on) << f.Caption();
    }
}

TEST(CameraViews, ReversingShowsTheRearViewWithItsLinesUntilTheButtonLeavesIt) {
    ViewLevel f;
    f.Load(kCarParkScene, 3);
    ASSERT_TRUE(f.Press(names::StartEngineButton));
    f.Seconds(0.5f);
    EXPECT_FALSE(f.GuidesShown());
    ASSERT_TRUE(f.Press(names::ReverseButton));
    f.Seconds(1.0f);
    EXPECT_EQ(f.Caption(), "REAR");
    EXPECT_TRUE(f.GuidesShown());
    const cp::Vec3 rear = f.FromCar();
    EXPECT_LT(rear.z, -2.0f) << "at the back of the car";
    EXPECT_LT(rear.y, 2.0f) << "low, as a camera on the boot";
    EXPECT_LT(cp::Dot(f.Camera().forward(), f.Car()->transform().forward()), -0.8f) << "looking back";

    // The button leaves it for the chase the player picked, for as long as the car stays in R.
    f.Button();
    EXPECT_EQ(f.Caption(), "CHASE");
    EXPECT_FALSE(f.GuidesShown());
    EXPECT_LT(f.FromCar().z, -4.0f);
    ASSERT_TRUE(f.Press(names::DriveButton));
    f.Seconds(0.5f);
    ASSERT_TRUE(f.Press(names::ReverseButton));
    f.Seconds(1.0f);
    EXPECT_EQ(f.Caption(), "REAR") << "back again at the next reverse";
    ASSERT_TRUE(f.Press(names::DriveButton));
    f.Seconds(1.0f);
    EXPECT_EQ(f.Caption(), "CHASE");
    EXPECT_FALSE(f.GuidesShown());
}

TEST(CameraViews, TheRearViewCanBeSwitchedOff) {
    ViewLevel f;
    f.prefs().SetInt(keys::RearView, 1);
    f.Load(kCarParkScene, 3);
    ASSERT_TRUE(f.Press(names::StartEngineButton));
    f.Seconds(0.5f);
    ASSERT_TRUE(f.Press(names::ReverseButton));
    f.Seconds(1.0f);
    EXPECT_EQ(f.Caption(), "CHASE");
    EXPECT_FALSE(f.GuidesShown());
    EXPECT_LT(f.FromCar().z, -4.0f);
}

TEST(ReverseGuides, LinesFollowTheArcTheCarBacksAlong) {
    ReverseGuides g;
    g.wheelBase = 2.5f;
    g.rearAxle = -1.25f;
    // At steering angle d the rear axle's middle runs on a circle of radius wheelBase / tan(d)
    // about a point level with the rear axle, on the side the wheels point to.
    const float steer = 30.0f;
    const float r = g.wheelBase / std::tan(steer * cp::kDeg2Rad);
    struct Case {
        const char* what;
        cp::Vec2 point;
        float s, steer;
        cp::Vec2 expected;
    };
    const Case cases[] = {
        {"straight back", {0.9f, -2.2f}, 3.0f, 0.0f, {0.9f, -5.2f}},
        {"no distance", {0.9f, -2.2f}, 0.0f, steer, {0.9f, -2.2f}},
        {"a quarter turn right", {0.0f, -1.25f}, r * cp::kPi * 0.5f, steer, {r, -1.25f - r}},
        {"a quarter turn left", {0.0f, -1.25f}, r * cp::kPi * 0.5f, -steer, {-r, -1.25f - r}},
        // A point off the axle turns with the car: the right rear corner stays at its distance.
        {"right corner, half a turn", {0.9f, -1.25f}, r * cp::kPi, steer, {2.0f * r - 0.9f, -1.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cp::Vec2 p = g.Backed(c.point, c.s, c.steer);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    }
}

TEST(ReverseGuides, InTheSceneTheLinesBendTheWayTheWheelsTurn) {
    ViewLevel f;
    f.Load(kCarParkScene, 3);
    ASSERT_TRUE(f.Press(names::StartEngineButton));
    f.Seconds(0.5f);
    ASSERT_TRUE(f.Press(names::ReverseButton));
    auto* guides = f.Car()->GetComponent<ReverseGuides>();
    ASSERT_NE(guides, nullptr);
    auto farEnd = [&] { return guides->left.back()->transform().localPosition().x; };
    f.Seconds(0.5f);
    const float straight = farEnd();
    EXPECT_NEAR(straight, -guides->halfWidth, 0.05f);
    for (auto [key, sign] : {std::pair{cp::Key::D, 1.0f}, std::pair{cp::Key::A, -1.0f}}) {
        f.engine.input().SetKey(key, true);
        f.Seconds(1.0f);
        EXPECT_GT((farEnd() - straight) * sign, 0.3f) << "the far end swings to the side the wheels turn to";
        f.engine.input().SetKey(key, false);
        f.Seconds(1.0f);
    }
}

}  // namespace
}  // namespace carpark::test
