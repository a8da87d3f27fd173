// The light demonstration: its on-screen buttons and the blinking indicators.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/LightEffects.h"

using namespace carpark;

namespace {

// Runs the light demonstration in a one-scene engine holding six empty, named light groups, and
// works it as a user would, by tapping its drawn buttons. The tests read the outcome from the
// component's flags, from whether a group object is active, and from the emission keyword on two
// materials the fixture shares with the component. Time passes only when a test runs frames of
// 0.02 s, so the blinking can be checked at known moments.
struct DemoFixture {
    cp::Engine engine;
    LightEffects* fx = nullptr;
    std::shared_ptr<cp::Material> left = std::make_shared<cp::Material>();
    std::shared_ptr<cp::Material> tail = std::make_shared<cp::Material>();
    DemoFixture() {
        engine.log().SetEcho(false);
        // Emission starts on, so finding it off after the first frame shows that the component
        // cleared it.
        left->EnableKeyword("_EMISSION");
        engine.scenes().Register(0, "Demo", [this](cp::Scene& s) {
            s.System<cp::UiSystem>();
            for (const char* n :
                 {"FrontLights", "BrakeLights", "TailLights", "ReverseLights", "LeftIndicators", "RightIndicators"})
                s.CreateObject(n);
            fx = &s.CreateObject("Demo").AddComponent<LightEffects>();
            fx->ILM = left;
            fx->TLM = tail;
        });
        engine.scenes().LoadScene(0);
        engine.Frame(0.02f);
    }
    // A plain search could miss a group that is switched off. The name must be one the fixture
    // created, since the result is dereferenced.
    cp::GameObject& Group(const char* n) { return *engine.activeScene()->FindIncludingInactive(n); }
    /// A tap on the button whose left edge is at canvas x (all buttons are at y 50..100).
    void Tap(float x) {
        // Buttons are measured from the top but the pointer from the bottom: the middle of 50..100
        // is 75, which becomes 1080 - 75 = 1005.
        const cp::Vec2 screen{x + 75.0f, 1080.0f - 75.0f};
        engine.input().PointerDown(0, screen);
        engine.Frame(0.02f);
        engine.input().PointerUp(0, screen);
        engine.Frame(0.02f);
    }
    void Seconds(float s) {
        // Rounded, not cut off, so a quotient a hair under 10 still gives 10 frames for 0.2 s.
        for (long i = 0; i < std::lround(s / 0.02f); ++i) engine.Frame(0.02f);
    }
};

}  // namespace

TEST(LightEffects, StartsWithEveryGroupOffAndDrawsItsButtons) {
    DemoFixture f;
    for (const char* n : {"FrontLights", "BrakeLights", "TailLights", "ReverseLights", "LeftIndicators", "RightIndicators"})
        EXPECT_FALSE(f.Group(n).activeSelf()) << n;
    EXPECT_FALSE(f.left->IsKeywordEnabled("_EMISSION"));
    // "Brake Lights" is drawn only while the tail lights are on.
    EXPECT_EQ(f.engine.gui().items().size(), 6u);
    // The button columns are 258.75 apart: tail lights at 367.5, brake lights at 626.25, left
    // indicator at 885.
    f.Tap(367.5f);
    EXPECT_TRUE(f.fx->TailL);
    EXPECT_TRUE(f.Group("TailLights").activeSelf());
    EXPECT_TRUE(f.tail->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(f.engine.gui().items().size(), 7u);
    f.Tap(626.25f);
    EXPECT_TRUE(f.fx->BrakeL);
    EXPECT_TRUE(f.Group("BrakeLights").activeSelf());
}

TEST(LightEffects, TheLeftIndicatorBlinksHalfASecondOnHalfOff) {
    DemoFixture f;
    f.Tap(885.0f);
    ASSERT_TRUE(f.fx->IndicatorL);
    EXPECT_TRUE(f.fx->on2);
    // With the tap's own frames, the three checks fall about 0.24, 0.74 and 1.24 s in, well clear
    // of the changes at 0.5 and 1.0 s.
    f.Seconds(0.2f);
    EXPECT_TRUE(f.Group("LeftIndicators").activeSelf());
    EXPECT_TRUE(f.left->IsKeywordEnabled("_EMISSION"));
    f.Seconds(0.5f);
    EXPECT_FALSE(f.Group("LeftIndicators").activeSelf());
    EXPECT_FALSE(f.left->IsKeywordEnabled("_EMISSION"));
    f.Seconds(0.5f);
    EXPECT_TRUE(f.Group("LeftIndicators").activeSelf());

    f.Tap(1661.25f);  // hazards: both sides, one mode at a time
    EXPECT_TRUE(f.fx->on3);
    EXPECT_FALSE(f.fx->on2);
    EXPECT_TRUE(f.fx->IndicatorL && f.fx->IndicatorR);
    f.Tap(1661.25f);
    EXPECT_FALSE(f.fx->IndicatorL || f.fx->IndicatorR);
    // The flags clear with the tap itself; the group objects are given 0.1 s to follow.
    f.Seconds(0.1f);
    EXPECT_FALSE(f.Group("LeftIndicators").activeSelf());
    EXPECT_FALSE(f.Group("RightIndicators").activeSelf());
}
