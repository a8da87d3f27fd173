// The on-screen steering wheel and arrow buttons, driven through real touches.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/EngineFixture.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace cp;

namespace {

// A canvas with a steering wheel (300 × 300 at canvas (200, 600)) and two arrow buttons.
struct Controls {
    // The scene callback fills these pointers, and the scene owns the components. wheel stays null
    // when withWheel is false.
    SteeringWheelControl* wheel = nullptr;
    AxisButton* left = nullptr;
    AxisButton* right = nullptr;
    std::unique_ptr<EngineFixture> f;
    explicit Controls(bool withWheel = true) {
        // Member initialisers have finished before this body runs, so the pointers the callback
        // stores are kept. The callback captures this, so the object must stay where it is until
        // Frames(1) has built the scene.
        f = std::make_unique<EngineFixture>([this, withWheel](Scene& s) {
            auto& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            auto widget = [&](const char* name, Vec2 pos, Vec2 size) -> GameObject& {
                auto& g = s.CreateObject(name, &canvas);
                auto& rt = g.AddComponent<RectTransform>();
                rt.position = pos;
                rt.size = size;
                g.AddComponent<Image>();
                return g;
            };
            if (withWheel) wheel = &widget("Wheel", {200, 600}, {300, 300}).AddComponent<SteeringWheelControl>();
            left = &widget("Left", {1400, 800}, {150, 150}).AddComponent<AxisButton>();
            left->direction = -1.0f;
            // Keeps the default direction, which the tests expect to steer towards +1.
            right = &widget("Right", {1600, 800}, {150, 150}).AddComponent<AxisButton>();
        });
        f->Frames(1);
    }
    Input& in() { return f->engine.input(); }
    float axis() { return in().GetAxis("Horizontal"); }
    // Canvas point (origin top left) to the screen's pixels (origin bottom left, 1920 × 1080).
    static Vec2 Screen(Vec2 c) { return {c.x, 1080.0f - c.y}; }
    // Down, Move and Up use the same finger id, 0, and run one frame after the event so that the
    // controls react before the test reads the axis.
    void Down(Vec2 c) {
        in().PointerDown(0, Screen(c));
        f->Frames(1);
    }
    void Move(Vec2 c) {
        in().PointerMove(0, Screen(c));
        f->Frames(1);
    }
    void Up(Vec2 c) {
        in().PointerUp(0, Screen(c));
        f->Frames(1);
    }
};

// The wheel's top left corner plus half its size: 200 + 150 and 600 + 150. It has to change
// together with the wheel's rectangle.
constexpr Vec2 kCentre{350, 750};

// Canvas y grows downwards, hence the minus before the cosine: 0 degrees gives (350, 630) and 90
// degrees gives (470, 750). The radius of 120 stays inside the wheel's half size of 150.
Vec2 OnRim(float degreesClockwiseFromTop) {
    float a = degreesClockwiseFromTop * kDeg2Rad;
    return {kCentre.x + 120.0f * std::sin(a), kCentre.y - 120.0f * std::cos(a)};
}

}  // namespace

TEST(SteeringWheel, DraggingRoundTheCentreTurnsAndReleaseReturnsToCentre) {
    Controls c;
    c.Down(OnRim(0));
    EXPECT_EQ(c.axis(), 0.0f);
    for (float a = 10; a <= 90; a += 10) c.Move(OnRim(a));
    EXPECT_NEAR(c.wheel->angle(), 90.0f, 0.5f);
    EXPECT_NEAR(c.axis(), 0.5f, 0.01f) << "a quarter turn of a half-turn lock: half right";
    // the image turns with the finger: clockwise, which the painter takes as a negative angle
    EXPECT_NEAR(c.f->scene().Find("Wheel")->GetComponent<RectTransform>()->rotation, -90.0f, 0.5f);
    // turning back past the top steers left
    for (float a = 80; a >= -45; a -= 5) c.Move(OnRim(a));
    // Full lock is 180 degrees, so -45 / 180 = -0.25.
    EXPECT_NEAR(c.axis(), -0.25f, 0.01f);
    c.Up(OnRim(-45));
    float last = c.axis();
    int frames = 0;
    // The frame limit ends the loop even if the wheel never reaches zero.
    while (c.axis() != 0.0f && frames < 120) {
        c.f->Frames(1);
        EXPECT_GE(c.axis(), last) << "returns steadily";
        last = c.axis();
        ++frames;
    }
    EXPECT_EQ(c.axis(), 0.0f);
    EXPECT_LE(frames, 10) << "45 degrees at 540 degrees per second is 5 frames";
    EXPECT_NEAR(c.f->scene().Find("Wheel")->GetComponent<RectTransform>()->rotation, 0.0f, 1e-3f);
}

TEST(SteeringWheel, LockClampsAndCrossingTheBottomDoesNotJump) {
    Controls c;
    c.Down(OnRim(0));
    // one and a half turns clockwise, through the bottom of the wheel
    for (float a = 10; a <= 540; a += 10) {
        // Just past the bottom, at 190 degrees, a plain angle reading would be -170 and flip the
        // axis to about -0.94. The bounds below catch such a jump.
        c.Move(OnRim(a));
        EXPECT_LE(c.axis(), 1.0f);
        EXPECT_GE(c.axis(), 0.0f);
    }
    EXPECT_EQ(c.axis(), 1.0f);
    // backing off from the lock answers at once
    c.Move(OnRim(530));
    // The angle is held at the 180 degree lock and does not accumulate to 540, so 10 degrees back
    // gives 170 / 180, about 0.944.
    EXPECT_NEAR(c.axis(), 1.0f - 10.0f / 180.0f, 0.01f);
    // a touch on the centre itself changes nothing
    c.Move(kCentre);
    EXPECT_NEAR(c.axis(), 1.0f - 10.0f / 180.0f, 0.01f);
}

TEST(SteeringWheel, DisablingWhileHeldCentresTheAxis) {
    Controls c;
    c.Down(OnRim(0));
    for (float a = 10; a <= 60; a += 10) c.Move(OnRim(a));
    ASSERT_GT(c.axis(), 0.3f);
    c.wheel->gameObject().SetActive(false);
    // No frame runs after SetActive, so the axis has to be cleared during the deactivation itself.
    EXPECT_EQ(c.axis(), 0.0f);
}

TEST(ArrowButtons, HoldEasesToFullLockAndReleaseReturnsToCentre) {
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        Controls c;
        // Button centres: 1400 + 75 or 1600 + 75 across, and 800 + 75 down.
        Vec2 at = side == 0 ? Vec2{1475, 875} : Vec2{1675, 875};
        float sign = side == 0 ? -1.0f : 1.0f;
        c.Down(at);
        EXPECT_GT(c.axis() * sign, 0.0f);
        EXPECT_LT(c.axis() * sign, 0.2f) << "eased, not a jump";
        c.f->Frames(30);
        // Exact equality: the easing has to land on full lock within these frames, not merely
        // approach it.
        EXPECT_EQ(c.axis(), sign);
        c.Up(at);
        c.f->Frames(30);
        EXPECT_EQ(c.axis(), 0.0f);
    }
}

TEST(ArrowButtons, ReleasedControlsLeaveTheKeysTheirSay) {
    Controls c;
    c.in().SetKey(Key::D, true);
    c.f->Frames(3);
    // The wheel and both buttons are present but untouched; if they kept writing a zero axis, the
    // key would have no effect.
    EXPECT_EQ(c.axis(), 1.0f);
    c.in().SetKey(Key::D, false);
    c.in().SetKey(Key::Left, true);
    c.f->Frames(3);
    EXPECT_EQ(c.axis(), -1.0f);
    c.in().SetKey(Key::Left, false);
    c.f->Frames(1);
    EXPECT_EQ(c.axis(), 0.0f);
}

TEST(ArrowButtons, SwitchingArrowsWhileHeldFollowsTheNewOne) {
    Controls c(false);
    c.Down({1475, 875});
    c.f->Frames(30);
    ASSERT_EQ(c.axis(), -1.0f);
    // Up and Down run one frame each, so the new press begins almost at once after the old one
    // ends.
    c.Up({1475, 875});
    c.Down({1675, 875});
    c.f->Frames(60);
    EXPECT_EQ(c.axis(), 1.0f);
    c.Up({1675, 875});
    c.f->Frames(60);
    EXPECT_EQ(c.axis(), 0.0f);
}
