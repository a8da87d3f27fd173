// The chase view in the real level scenes, with fingers on the real driving screen: which finger
// orbits the view, drags at every display rate, the way back behind the car, walls between the
// car and the camera, reversing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/UiNames.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Render.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

/// Signed angle about the vertical from a to b, degrees in -180..180.
float YawBetween(cp::Vec3 a, cp::Vec3 b) {
    const float d = std::atan2(b.x, b.z) - std::atan2(a.x, a.z);
    return std::remainder(d * cp::kRad2Deg, 360.0f);
}

struct ChaseLevel : LevelFixture {
    float dt = 1.0f / 60.0f;  // the display's frame time

    void Run(int frames) {
        for (int k = 0; k < frames; ++k) engine.Frame(dt);
    }
    void RunSeconds(float s) { Run(static_cast<int>(std::lround(s / dt))); }
    cp::Camera& Camera() { return *cp::MainCamera(scene()); }
    /// How far the view is turned from looking along the car's nose, degrees.
    float ViewYaw() { return YawBetween(Car()->transform().forward(), Camera().transform().forward()); }
    /// A screen point (pixels, origin bottom left) where a finger lands on the named element.
    cp::Vec2 PointOn(std::string_view name) {
        const cp::GameObject* target = Any(name);
        const auto& ui = scene().System<cp::UiSystem>();
        const cp::Screen s = engine.screen();
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 20; y < s.height; y += 40)
            for (int x = 20; x < s.width; x += 40)
                if (ui.HitTest(ui.ScreenToCanvas({float(x), float(y)})) == target) sx += x, sy += y, ++n;
        EXPECT_GT(n, 0) << "no finger reaches " << name;
        return n ? cp::Vec2{float(sx / n), float(sy / n)} : cp::Vec2{};
    }
    void StartEngine() {
        ASSERT_TRUE(Press(names::StartEngineButton));
        Run(3);
    }
};

TEST(ChaseView, OnlyTheFingerThatBeganOnTheCameraAreaTurnsTheView) {
    ChaseLevel f;
    f.Load(kCarParkScene, 3);
    f.StartEngine();
    const cp::Vec2 area = f.PointOn("CameraTouchArea");
    const cp::Vec2 gas = f.PointOn(names::GasPedal);
    const cp::Vec2 wheel = f.PointOn("SteeringWheel");
    auto& in = f.engine.input();
    const float start = f.ViewYaw();
    ASSERT_NEAR(start, 0.0f, 2.0f);

    // A steering drag alone turns nothing, now or at the next camera drag.
    in.PointerDown(2, wheel);
    for (int i = 1; i <= 20; ++i) {
        in.PointerMove(2, wheel + cp::Vec2{6.0f * float(i), 0});
        f.Run(1);
    }
    in.PointerUp(2, wheel + cp::Vec2{120, 0});
    f.Run(1);
    EXPECT_NEAR(f.ViewYaw(), start, 2.0f);
    in.PointerDown(1, area);
    f.Run(1);
    in.PointerMove(1, area + cp::Vec2{1, 0});
    f.Run(2);
    EXPECT_NEAR(f.ViewYaw(), start, 2.0f) << "a one-pixel camera drag after steering";

    // The camera finger drags 100 px and rests, trembling; the accelerator goes down meanwhile.
    for (int i = 1; i <= 10; ++i) {
        in.PointerMove(1, area - cp::Vec2{10.0f * float(i), 0});
        f.Run(1);
    }
    f.Run(3);
    const float dragged = f.ViewYaw();
    EXPECT_NEAR(std::fabs(dragged - start), 25.0f, 2.0f);
    in.PointerDown(3, gas);
    for (int i = 0; i < 60; ++i) {
        in.PointerMove(1, area - cp::Vec2{(i % 2) ? 100.0f : 101.0f, 0});
        f.Run(1);
        ASSERT_NEAR(f.ViewYaw(), dragged, 2.0f) << "frame " << i << " with the accelerator held";
    }
    EXPECT_EQ(f.prefs().GetInt(keys::Acc), 1) << "the accelerator finger drove the car";
}

TEST(ChaseView, ADragCountsAtEveryDisplayRate) {
    for (int hz : {60, 90, 120, 144}) {
        for (int phase = 0; phase < 6; ++phase) {  // frames run before the finger goes down
            SCOPED_TRACE(std::to_string(hz) + " Hz, phase " + std::to_string(phase));
            ChaseLevel f;
            f.dt = 1.0f / float(hz);
            f.Load(kCarParkScene, 3);
            f.Run(phase);
            const cp::Vec2 area = f.PointOn("CameraTouchArea");
            auto& in = f.engine.input();
            const float start = f.ViewYaw();
            // A quick flick: down, one move, up, a frame each.
            in.PointerDown(1, area);
            f.Run(1);
            in.PointerMove(1, area - cp::Vec2{100, 0});
            f.Run(1);
            in.PointerUp(1, area - cp::Vec2{100, 0});
            f.Run(1);
            f.RunSeconds(0.2f);
            const float turned = f.ViewYaw() - start;
            EXPECT_NEAR(std::fabs(turned), 25.0f, 2.0f);
            // And straight back: the lift was seen, so this drag starts where the last one left.
            in.PointerDown(1, area);
            f.Run(1);
            in.PointerMove(1, area + cp::Vec2{100, 0});
            f.Run(1);
            in.PointerUp(1, area + cp::Vec2{100, 0});
            f.Run(1);
            f.RunSeconds(0.2f);
            EXPECT_NEAR(f.ViewYaw(), start, 2.0f);
        }
    }
}

TEST(ChaseView, TheViewEasesBackBehindTheCarWhenTheCountdownEnds) {
    ChaseLevel f;
    f.Load(kCarParkScene, 3);
    const cp::Vec2 area = f.PointOn("CameraTouchArea");
    auto& in = f.engine.input();
    in.PointerDown(1, area);
    f.Run(1);
    for (int i = 1; i <= 12; ++i) {
        in.PointerMove(1, area - cp::Vec2{30.0f * float(i), 0});
        f.Run(1);
    }
    f.RunSeconds(1.0f);
    const float held = f.ViewYaw();
    EXPECT_NEAR(std::fabs(held), 90.0f, 2.0f) << "360 canvas units at a quarter degree";
    in.PointerUp(1, area - cp::Vec2{360, 0});
    f.Run(1);
    f.RunSeconds(2.9f);
    EXPECT_NEAR(f.ViewYaw(), held, 2.0f) << "the rig waits three seconds";
    f.RunSeconds(0.25f);
    const float easing = f.ViewYaw();
    EXPECT_LT(std::fabs(easing), std::fabs(held) - 5.0f) << "on its way back";
    EXPECT_GT(std::fabs(easing), 5.0f) << "eased, not snapped";
    f.RunSeconds(0.5f);
    EXPECT_NEAR(f.ViewYaw(), 0.0f, 2.0f) << "behind the car again";
    f.RunSeconds(5.0f);
    EXPECT_NEAR(f.ViewYaw(), 0.0f, 2.0f);
}

/// The name of what first stands on the way from `from` to `to`, or "".
std::string FirstHit(ChaseLevel& f, cp::Vec3 from, cp::Vec3 to) {
    const cp::Vec3 d = to - from;
    cp::RaycastHit hit;
    if (!cp::PhysicsOf(f.scene()).Raycast(from, d, d.Length(), hit, f.Car()->GetComponent<cp::Rigidbody>())) return {};
    return hit.collider ? hit.collider->gameObject().name() : std::string("something");
}

/// What solid thing, if any, stands between the car and the camera: on the lines of sight from
/// over the car to the camera and the corners of its near plane, or, seen from above, between
/// the car and the spot under the camera (a wall the camera looks down over fills the bottom of
/// the screen). Kerbs are lower than the line.
std::string Obstruction(ChaseLevel& f) {
    cp::Camera& cam = f.Camera();
    const cp::Transform& t = cam.transform();
    const cp::Vec3 base = f.Car()->transform().position();
    const cp::Vec3 look = base + cp::Vec3::Up() * 1.2f;  // inside the car's shell, which the rays pass through
    const float halfH = cam.nearClip * std::tan(cam.fieldOfView * 0.5f * cp::kDeg2Rad);
    const float halfW = halfH * 16.0f / 9.0f;
    const cp::Vec3 centre = t.position() + t.forward() * cam.nearClip;
    const cp::Vec3 points[5] = {t.position(), centre + t.right() * halfW + t.up() * halfH,
                                centre + t.right() * halfW - t.up() * halfH, centre - t.right() * halfW + t.up() * halfH,
                                centre - t.right() * halfW - t.up() * halfH};
    for (const cp::Vec3& p : points)
        if (std::string what = FirstHit(f, look, p); !what.empty()) return what + " (in sight)";
    const float low = base.y + 0.4f;
    if (std::string what = FirstHit(f, {base.x, low, base.z}, {t.position().x, low, t.position().z}); !what.empty())
        return what + " (below the view)";
    return {};
}

TEST(ChaseView, NothingSolidStandsBetweenTheCarAndTheCameraAtAnyStart) {
    struct Start {
        int scene, level, joyride;
    };
    std::vector<Start> starts;
    for (int level = 0; level <= 8; ++level) starts.push_back({kCarParkScene, level, 0});
    starts.push_back({kLotScene, 9, 0});
    for (int level = 10; level <= 16; ++level) starts.push_back({kCityScene, level, 0});
    for (int choice = 1; choice <= 3; ++choice) starts.push_back({SceneOfJoyride(choice), 0, 1});
    for (const Start& s : starts) {
        SCOPED_TRACE("scene " + std::to_string(s.scene) + " level " + std::to_string(s.level));
        ChaseLevel f;
        f.Load(s.scene, s.level, s.joyride);
        for (const char* close : {names::TutorialCloseButton, "InstructionsOKButton"})
            if (f.Shown(close)) {
                ASSERT_TRUE(f.Press(close));
            }
        f.RunSeconds(2.0f);
        EXPECT_EQ(Obstruction(f), "") << "in front of the camera";
        // Orbited all the way round: still nothing in between.
        const cp::Vec2 area = f.PointOn("CameraTouchArea");
        auto& in = f.engine.input();
        for (float step : {180.0f, 360.0f, 540.0f, 720.0f}) {
            in.PointerDown(1, area);
            f.Run(1);
            in.PointerMove(1, area - cp::Vec2{step / 2.0f, 0});
            f.Run(1);
            in.PointerMove(1, area - cp::Vec2{step, 0});
            f.RunSeconds(0.3f);
            EXPECT_EQ(Obstruction(f), "") << "orbited " << step * 0.25f << " degrees";
            in.PointerUp(1, area - cp::Vec2{step, 0});
            f.Run(1);
        }
    }
}

TEST(ChaseView, ReversingKeepsTheViewBehindTheCar) {
    ChaseLevel f;
    f.prefs().SetInt(keys::RearView, 1);  // the chase itself, not the rear view that stands in for it
    f.Load(kCarParkScene, 3);
    f.StartEngine();
    f.Run(30);
    ASSERT_TRUE(f.Press(names::ReverseButton));
    auto& ui = f.scene().System<cp::UiSystem>();
    ASSERT_TRUE(ui.Down(*f.Any(names::GasPedal)));
    float worst = 0.0f, fastest = 0.0f;
    for (int i = 0; i < 150; ++i) {
        f.Run(1);
        worst = std::max(worst, std::fabs(f.ViewYaw()));
        fastest = std::max(fastest, f.Car()->GetComponent<cp::Rigidbody>()->velocity().Length());
    }
    ui.Up(*f.Any(names::GasPedal));
    EXPECT_GT(fastest, 3.0f) << "the car reversed faster than a walk";
    EXPECT_LT(worst, 10.0f) << "the view stayed behind the car";
}

}  // namespace
}  // namespace carpark::test
