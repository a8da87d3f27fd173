// Where the canvas lands on a screen, where anchored and stretched elements land on the canvas,
// and what a capped text field takes.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

// The small tolerance absorbs the rounding of positions that were divided by a scale.
void ExpectRect(const cp::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
}

// The scale is the smaller of safe width / 1920 and safe height / 1080, and canvas sizes are
// pixels divided by it. For 1920x1080 with 120 px lost on the left, 1800 / 1920 = 0.9375 is below
// 1080 / 1080 = 1, so the canvas is 2048 x 1152 and the safe area starts at 120 / 0.9375 = 128.
TEST(CanvasFrame, TheReferenceFitsTheSafeAreaOfEveryShape) {
    struct Case {
        int w, h;
        cp::SafeInsets in;
        float scale, canvasW, canvasH;
        cp::Rect safe;
    };
    const Case cases[] = {
        {1920, 1080, {}, 1.0f, 1920, 1080, {0, 0, 1920, 1080}},
        {1280, 720, {}, 2.0f / 3.0f, 1920, 1080, {0, 0, 1920, 1080}},
        // Narrower than 16:9: scaled by the width, taller than the reference.
        {1024, 768, {}, 1024.0f / 1920.0f, 1920, 1440, {0, 0, 1920, 1440}},
        // Wider: scaled by the height, wider than the reference.
        {2400, 1080, {}, 1.0f, 2400, 1080, {0, 0, 2400, 1080}},
        // A notch on the left: the safe area starts past it.
        {2400, 1080, {100, 0, 0, 0}, 1.0f, 2400, 1080, {100, 0, 2300, 1080}},
        // A 16:9 phone with a notch: the reference shrinks to fit beside it.
        {1920, 1080, {120, 0, 0, 0}, 1800.0f / 1920.0f, 2048, 1152, {128, 0, 1920, 1152}},
        // Upright: the reference keeps its width.
        {1080, 2400, {}, 1080.0f / 1920.0f, 1920, 2400.0f * 1920.0f / 1080.0f, {0, 0, 1920, 2400.0f * 1920.0f / 1080.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " left " + std::to_string(c.in.left));
        const cp::CanvasFrame f = cp::CanvasFrame::Of(c.w, c.h, c.in);
        EXPECT_NEAR(f.scale, c.scale, 1e-5f);
        EXPECT_NEAR(f.size.x, c.canvasW, 0.01f);
        EXPECT_NEAR(f.size.y, c.canvasH, 0.1f);
        ExpectRect(f.safe, c.safe.x, c.safe.y, c.safe.w, c.safe.h);
        // Whatever the shape of the screen, the safe area must hold the whole reference, or a
        // layout drawn for it would be cut off.
        EXPECT_GE(f.safe.w, cp::kCanvasWidth - 0.01f);
        EXPECT_GE(f.safe.h, cp::kCanvasHeight - 0.01f);
    }
}

TEST(CanvasFrame, InsetsThatLeaveNoRoomStillGiveASafeArea) {
    // Insets below zero, and pairs that add up to more than the screen (5000 + 5000 against 1920),
    // must neither push the safe area off the canvas nor bring the scale down to zero.
    for (cp::SafeInsets in :
         {cp::SafeInsets{-50, -50, -50, -50}, cp::SafeInsets{5000, 0, 5000, 0}, cp::SafeInsets{0, 2000, 0, 2000}}) {
        const cp::CanvasFrame f = cp::CanvasFrame::Of(1920, 1080, in);
        EXPECT_GT(f.scale, 0.0f);
        EXPECT_GE(f.safe.x, 0.0f);
        EXPECT_GE(f.safe.y, 0.0f);
        EXPECT_LE(f.safe.x + f.safe.w, f.size.x + 0.01f);
        EXPECT_LE(f.safe.y + f.safe.h, f.size.y + 0.01f);
    }
    // A screen without a size still needs a scale above zero, because pixels are divided by it.
    const cp::CanvasFrame zero = cp::CanvasFrame::Of(0, 0);
    EXPECT_GT(zero.scale, 0.0f);
}

TEST(RectTransform, AnchoredElementsKeepTheirEdgeAndStretchedOnesFillTheirArea) {
    cp::Engine engine;
    engine.log().SetEcho(false);
    cp::RectTransform *corner = nullptr, *centre = nullptr, *child = nullptr, *screen = nullptr, *band = nullptr;
    engine.scenes().Register(0, "Test", [&](cp::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<cp::RectTransform>().stretch = cp::Stretch::SafeArea;
        auto& a = s.CreateObject("Corner", &canvas);
        corner = &a.AddComponent<cp::RectTransform>();
        // Canvas y runs downwards, so {1, 1} is the bottom right corner and a negative position
        // moves the element inwards from it.
        corner->anchor = corner->pivot = {1, 1};
        corner->position = {-30, -80};
        corner->size = {170, 360};
        auto& b = s.CreateObject("Centre", &canvas);
        centre = &b.AddComponent<cp::RectTransform>();
        centre->anchor = centre->pivot = {0.5f, 0.5f};
        centre->size = {600, 400};
        auto& c = s.CreateObject("Child", &b);
        child = &c.AddComponent<cp::RectTransform>();
        // With its anchor and pivot left at their defaults, the child is placed from the top left
        // corner of its parent.
        child->position = {10, 20};
        child->size = {100, 50};
        auto& d = s.CreateObject("Backdrop", &canvas);
        screen = &d.AddComponent<cp::RectTransform>();
        // This stretch ignores the safe area its parent is held to: with the notch below, the
        // backdrop starts at 0 and not at 100.
        screen->stretch = cp::Stretch::Screen;
        auto& e = s.CreateObject("Band", &d);
        band = &e.AddComponent<cp::RectTransform>();
        band->anchor = band->pivot = {0, 1};
        band->size = {1920, 150};
        // The flag overrides the 1920 given in size: on a canvas 2400 wide the band comes out 2400
        // wide.
        band->fullWidth = true;
    });
    engine.scenes().LoadScene(0);
    engine.Frame(1.0f / 60.0f);

    // WorldRect works from the frame it is given, so one loaded scene can be measured against
    // several screens without a reload.
    const cp::CanvasFrame notch = cp::CanvasFrame::Of(2400, 1080, {100, 0, 0, 0});
    ExpectRect(corner->WorldRect(notch), 2400 - 30 - 170, 1080 - 80 - 360, 170, 360);
    // The middle is that of the safe area, which is 2300 wide and starts at 100: 100 + 1150 =
    // 1250, less half the width gives 950. The child then sits 10 further right and 20 further
    // down, at 960, 360.
    ExpectRect(centre->WorldRect(notch), 100 + 1150 - 300, 340, 600, 400);
    ExpectRect(child->WorldRect(notch), 100 + 1150 - 300 + 10, 360, 100, 50);
    ExpectRect(screen->WorldRect(notch), 0, 0, 2400, 1080);
    ExpectRect(band->WorldRect(notch), 0, 930, 2400, 150);

    // This canvas is 1920 x 1440, so the corner element keeps its 80 units from the bottom by
    // moving down to y = 1440 - 80 - 360 = 1000.
    const cp::CanvasFrame tablet = cp::CanvasFrame::Of(1024, 768);
    ExpectRect(corner->WorldRect(tablet), 1920 - 30 - 170, 1440 - 80 - 360, 170, 360);
    ExpectRect(centre->WorldRect(tablet), 660, 520, 600, 400);
    // The reference: where a 16:9 layout was drawn.
    ExpectRect(corner->WorldRect(), 1720, 640, 170, 360);
}

TEST(UiSystem, TouchesLandInCanvasUnitsOnEveryScreen) {
    cp::Engine engine;
    engine.log().SetEcho(false);
    cp::GameObject* target = nullptr;
    engine.scenes().Register(0, "Test", [&](cp::Scene& s) {
        auto& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<cp::RectTransform>().stretch = cp::Stretch::SafeArea;
        target = &s.CreateObject("Pedal", &canvas);
        auto& rt = target->AddComponent<cp::RectTransform>();
        rt.anchor = rt.pivot = {1, 1};
        rt.position = {-30, -80};
        rt.size = {170, 360};
        target->AddComponent<cp::Image>();
    });
    engine.scenes().LoadScene(0);
    engine.Frame(1.0f / 60.0f);
    auto& ui = engine.activeScene()->System<cp::UiSystem>();
    // A finger 60 px from the right edge and 200 px above the bottom (screen pixels, bottom left).
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{2400, 1080}, std::pair{1280, 720}}) {
        // The size changes after the scene has loaded and no frame is run, so the UI has to follow
        // the screen as it is now.
        engine.screen().width = w;
        engine.screen().height = h;
        // Multiplying by the scale keeps the finger at the same canvas distance from the edges. At
        // 1024x768 the point becomes 1860, 1240 once y is turned to run downwards, inside the
        // pedal's 1720 to 1890 by 1000 to 1360.
        const float k = ui.frame().scale;
        const cp::Vec2 canvas = ui.ScreenToCanvas({static_cast<float>(w) - 60.0f * k, 200.0f * k});
        EXPECT_EQ(ui.HitTest(canvas), target) << w << "x" << h;
    }
}

TEST(InputField, TypingStopsAtTheLimitWhileAGivenTextIsKeptWhole) {
    cp::InputField field;
    field.characterLimit = 4;
    field.Type("AB");
    // Two places are left, so Ä and Ö go in and the 9 is dropped: input that is too long is cut at
    // the limit, not refused as a whole.
    field.Type("ÄÖ9");  // two-byte letters count as one character each
    EXPECT_EQ(field.text, "ABÄÖ");
    field.Type("X");
    EXPECT_EQ(field.text, "ABÄÖ");
    // Both bytes of Ö have to go together, or half a letter would be left in the text.
    field.Backspace();
    EXPECT_EQ(field.text, "ABÄ");
    // The car is four bytes long but takes one place, the fourth, so the Z no longer fits.
    field.Type("🚗Z");
    EXPECT_EQ(field.text, "ABÄ🚗");
    // A plate the player already had stays as it is, longer or not, until edited.
    field.SetText("LONGER PLATE");
    EXPECT_EQ(field.text, "LONGER PLATE");
    // The text has 12 characters against a limit of 4: typing adds nothing, and it does not
    // shorten what is there either.
    field.Type("!");
    EXPECT_EQ(field.text, "LONGER PLATE");
    // A limit of 0 means no limit.
    field.characterLimit = 0;
    field.Type("!");
    EXPECT_EQ(field.text, "LONGER PLATE!");
}

}  // namespace
