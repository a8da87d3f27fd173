// The reset button in the real levels: the car comes back on its wheels on its heading, on the
// ground where it is, with no fall, no damage and no tumbling view.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Render.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

// Flips the car onto its roof through its rigid body in three levels, presses the reset button and
// follows the car for 180 frames. Yaw turns a forward vector's x and z into a heading in degrees,
// and serves for both the car and the camera. The car settles before the press, so the height
// measured afterwards belongs to the reset alone.
float Yaw(cp::Vec3 v) { return std::atan2(v.x, v.z) * cp::kRad2Deg; }

TEST(ResetCar, ACarOnItsRoofComesBackOnItsWheelsOnItsHeadingWithNoFall) {
    struct Case {
        int scene, level;
        float yaw;
    };
    const Case cases[] = {{kCarParkScene, 3, 70.0f}, {kLotScene, 9, -150.0f}, {kCityScene, 12, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LevelFixture f;
        f.Load(c.scene, c.level);
        if (f.Shown("InstructionsOKButton")) f.Press("InstructionsOKButton");
        f.Frames(30);
        cp::GameObject* car = f.Car();
        auto* body = car->GetComponent<cp::Rigidbody>();
        const cp::Vec3 at = car->transform().position();
        body->MovePosition(at + cp::Vec3{0, 0.8f, 0});
        // The roll is applied first and the yaw second, so the car is upside down and still points
        // along c.yaw.
        body->MoveRotation(cp::Quat::AngleAxis(c.yaw, cp::Vec3::Up()) * cp::Quat::AngleAxis(180.0f, cp::Vec3::Forward()));
        body->SetAngularVelocity({0.5f, 0, 0});
        f.Frames(60);  // lying on its roof
        ASSERT_LT(car->transform().up().y, -0.5f);
        ASSERT_TRUE(f.Press("ResetCarButton"));
        float highest = -1.0f;
        for (int i = 0; i < 180; ++i) {
            // One frame at a time, so a brief hop counts and not just the final height.
            f.Frames(1);
            highest = std::max(highest, car->transform().position().y);
        }
        EXPECT_LT(highest, 0.3f) << "set down, not dropped";
        EXPECT_GT(car->transform().up().y, 0.99f);
        // remainder folds the difference into -180 to 180: headings of 179 and -179 are 2 degrees
        // apart, not 358.
        EXPECT_NEAR(std::remainder(Yaw(car->transform().forward()) - c.yaw, 360.0f), 0.0f, 2.0f);
        const cp::Vec3 now = car->transform().position();
        EXPECT_LT(std::hypot(now.x - at.x, now.z - at.z), 1.0f) << "where it was";
        EXPECT_EQ(f.prefs().GetFloat(keys::Health), 100.0f);
        const cp::Vec3 view = cp::MainCamera(f.scene())->transform().forward();
        EXPECT_NEAR(std::remainder(Yaw(view) - c.yaw, 360.0f), 0.0f, 10.0f) << "the view is behind the car";
    }
}

}  // namespace
}  // namespace carpark::test
