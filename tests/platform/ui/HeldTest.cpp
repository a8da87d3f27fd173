// A control held down is drawn pressed in: the UI counts the fingers, keys and scripts on it, and
// lets go of every one of them, even when the control's handler goes away while it is held.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

// The pedal carries an Image, which keeps the count, and a Button, which handles the click, so a
// test can take the Button away and still read the count. The builder fills in pedal and image,
// and SetUp runs a frame after asking for the load, before a test uses them.
struct Held : ::testing::Test {
    cp::Engine engine;
    cp::GameObject* pedal = nullptr;
    cp::Image* image = nullptr;
    int clicks = 0;

    void SetUp() override {
        engine.log().SetEcho(false);
        engine.scenes().Register(0, "Test", [&](cp::Scene& s) {
            auto& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<cp::RectTransform>().stretch = cp::Stretch::Screen;
            pedal = &s.CreateObject("Pedal", &canvas);
            pedal->AddComponent<cp::RectTransform>().stretch = cp::Stretch::Screen;  // every finger lands on it
            image = &pedal->AddComponent<cp::Image>();
            pedal->AddComponent<cp::Button>().onClick.push_back([this] { ++clicks; });
        });
        engine.scenes().LoadScene(0);
        engine.Frame(1.0f / 60.0f);
    }
    void Frame() { engine.Frame(1.0f / 60.0f); }
    cp::UiSystem& ui() { return engine.activeScene()->System<cp::UiSystem>(); }
};

TEST_F(Held, EachFingerOnAControlCountsUntilItLifts) {
    auto& in = engine.input();
    in.PointerDown(1, {100, 100});
    Frame();
    EXPECT_EQ(image->held, 1);
    in.PointerDown(2, {300, 200});
    Frame();
    EXPECT_EQ(image->held, 2);
    // Lifting one finger takes off only that finger's hold, so the count runs 1, 2, 1, 0. Each
    // lift over the pedal is a click of its own, hence two clicks at the end.
    in.PointerUp(1, {100, 100});
    Frame();
    EXPECT_EQ(image->held, 1) << "one thumb still on it";
    in.PointerUp(2, {300, 200});
    Frame();
    EXPECT_EQ(image->held, 0);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Held, KeysAndScriptsHoldItTooAndATapLeavesItUp) {
    ASSERT_TRUE(ui().Down(*pedal));
    EXPECT_EQ(image->held, 1);
    ASSERT_TRUE(ui().Up(*pedal));
    EXPECT_EQ(image->held, 0);
    // Press goes down and up in one call, so the count is back at 0 without a frame in between.
    ASSERT_TRUE(ui().Press(*pedal));
    EXPECT_EQ(image->held, 0);
    EXPECT_TRUE(ui().Up(*pedal));
    EXPECT_EQ(image->held, 0) << "a release with nothing held goes no lower";
}

TEST_F(Held, AControlWhoseHandlerGoesWhileHeldIsLetGoAllTheSame) {
    auto& in = engine.input();
    in.PointerDown(1, {100, 100});
    ASSERT_TRUE(ui().Down(*pedal));
    Frame();
    ASSERT_EQ(image->held, 2);
    // Only the handler goes; the Image stays with its two holds. Each release below still takes
    // one off, 2 to 1 to 0, though Up returns false and neither release counts as a click.
    pedal->GetComponent<cp::Button>()->SetEnabled(false);
    in.PointerUp(1, {100, 100});
    Frame();
    EXPECT_EQ(image->held, 1);
    EXPECT_FALSE(ui().Up(*pedal));
    EXPECT_EQ(image->held, 0) << "drawn pressed in for ever";
    EXPECT_EQ(clicks, 0);
}

}  // namespace
