// The UI drawn over the scene: widgets where their rectangles say, fills, text, turned wheels and
// the key map over the pause panel.
#include "WindowFixture.h"
#include "app/KeyMap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/KeyMapOverlay.h"

namespace {

// Both components go on the root object, whose 1920 by 1080 size sets the units that every
// position in these tests is given in.
cp::GameObject& Canvas(cp::Scene& s) {
    auto& c = s.CreateObject("Canvas");
    c.AddComponent<cp::Canvas>();
    c.AddComponent<cp::RectTransform>().size = {1920, 1080};
    return c;
}

// Places a child by its rectangle, then adds the component under test. With the default pivot, pos
// is the top left corner and y grows downward: {300, 300} with size {600, 300} covers x 300 to 900
// and y 300 to 600. The returned reference lets a test change the widget between frames.
template <class T>
T& Widget(cp::Scene& s, cp::GameObject& parent, const char* name, cp::Vec2 pos, cp::Vec2 size) {
    auto& o = s.CreateObject(name, &parent);
    auto& rt = o.AddComponent<cp::RectTransform>();
    rt.position = pos;
    rt.size = size;
    return o.AddComponent<T>();
}

// Px depends on height, which stays 0 until Frames has read a picture back, so points can be
// converted only after Load. It truncates: canvas 450 gives pixel 150, and 662 gives 220.
class UiRenderTest : public WindowFixture {
protected:
    // 640 × 360 window: one canvas unit is a third of a pixel.
    int Px(float canvas) const { return static_cast<int>(canvas * static_cast<float>(height) / 1080.0f); }
    // Demands low red and blue as well as high green, so a light grey or white pixel doesn't
    // count.
    bool IsGreen(Rgba p) const { return p.g > 180 && p.r < 80 && p.b < 80; }
};

TEST_F(UiRenderTest, ImageFillsItsRectangleInItsColourAndHidesWhenDisabled) {
    // Has to stand in the test body, because GTEST_SKIP returns from the function it is in. It
    // also comes before Load, which reads pixels through the renderer set here.
    OPEN_WINDOW_OR_SKIP();
    cp::Image* img = nullptr;
    // The builder runs during the frame that Load steps, so img is set by the time Load returns.
    Load([&img](cp::Scene& s) {
        auto& c = Canvas(s);
        img = &Widget<cp::Image>(s, c, "Panel", {300, 300}, {600, 300});
        img->color = {0, 1, 0, 1};
    });
    Frames(1);
    EXPECT_TRUE(IsGreen(At(Px(600), Px(450))));
    EXPECT_FALSE(IsGreen(At(Px(200), Px(450))));  // left of it
    EXPECT_FALSE(IsGreen(At(Px(600), Px(700))));  // below it
    img->SetEnabled(false);
    // At reads the stored picture, so a change to a widget shows only after another frame.
    Frames(1);
    EXPECT_FALSE(IsGreen(At(Px(600), Px(450))));
}

TEST_F(UiRenderTest, ButtonsStandOnADarkerLipAndCastAShadowWhilePanelsLieFlat) {
    OPEN_WINDOW_OR_SKIP();
    cp::Image* button = nullptr;
    Load([&button](cp::Scene& s) {
        auto& c = Canvas(s);
        // A light backdrop, so the shadow shows.
        auto& back = Widget<cp::Image>(s, c, "Backdrop", {0, 0}, {1920, 1080});
        back.color = {0.9f, 0.9f, 0.9f, 1};
        back.cornerRadius = 0;
        button = &Widget<cp::Image>(s, c, "Button", {600, 300}, {600, 240});
        button->color = {0.15f, 0.45f, 0.85f, 1};
        button->raised = true;
    });
    Frames(1);
    // Both probes run down the button's middle column, x 900. The first takes one pixel's blue,
    // the second the mean of a 3 by 3 block.
    auto blue = [&](int y) { return At(Px(900), Px(static_cast<float>(y))).b; };
    auto grey = [&](int y) { return Brightness(Px(900), Px(static_cast<float>(y)), 1); };
    // The button spans y 300 to 540, so 400 lies on the face and 535 in the strip along the bottom
    // edge.
    const int face = blue(400), lip = blue(535);
    // 550 is just under the button, and 800 is far enough down to give the plain backdrop.
    const double backdrop = grey(800), underneath = grey(550);
    EXPECT_LT(lip, face - 40) << "the lip under the face is darker";
    EXPECT_LT(underneath, backdrop - 15) << "the button's shadow falls just below it";
    // The face shades from a lighter top.
    EXPECT_GT(blue(320), blue(480));
    button->raised = false;
    Frames(1);
    EXPECT_NEAR(blue(535), blue(400), 3);
    EXPECT_NEAR(grey(550), grey(800), 3);
}

TEST_F(UiRenderTest, FillAmountsCutTheImage) {
    OPEN_WINDOW_OR_SKIP();
    cp::Image* bar = nullptr;
    Load([&bar](cp::Scene& s) {
        auto& c = Canvas(s);
        bar = &Widget<cp::Image>(s, c, "Bar", {200, 200}, {800, 400});
        bar->color = {0, 1, 0, 1};
        bar->cornerRadius = 0;
    });
    struct Case {
        cp::FillMethod method;
        float amount;
        float x, y;  // canvas point
        bool filled;
    };
    // The bar covers x 200 to 1000 and y 200 to 600. Half across ends at x 600, and a quarter up
    // from the bottom starts at y 500. For the radial fill about (600, 400), the point (800, 300)
    // lies some 63 degrees clockwise from the top, inside the first 90, while (400, 500) lies at
    // about 243.
    const Case cases[] = {
        {cp::FillMethod::Horizontal, 0.5f, 300, 400, true},   // left half
        {cp::FillMethod::Horizontal, 0.5f, 900, 400, false},  // right half
        {cp::FillMethod::Vertical, 0.25f, 600, 550, true},    // bottom quarter
        {cp::FillMethod::Vertical, 0.25f, 600, 300, false},
        {cp::FillMethod::Radial, 0.25f, 800, 300, true},  // first quarter clockwise from the top
        {cp::FillMethod::Radial, 0.25f, 400, 500, false},
        {cp::FillMethod::Horizontal, 0.0f, 300, 400, false},
    };
    for (const Case& c : cases) {
        bar->fillMethod = c.method;
        bar->fillAmount = c.amount;
        Frames(1);
        EXPECT_EQ(IsGreen(At(Px(c.x), Px(c.y))), c.filled)
            << static_cast<int>(c.method) << " " << c.amount << " at " << c.x << "," << c.y;
    }
}

TEST_F(UiRenderTest, TextIsDrawnInItsColourInsideItsRectangle) {
    OPEN_WINDOW_OR_SKIP();
    cp::Text* txt = nullptr;
    Load([&txt](cp::Scene& s) {
        auto& c = Canvas(s);
        txt = &Widget<cp::Text>(s, c, "Label", {400, 400}, {1100, 200});
        txt->text = "MMMMMMMM";
        txt->fontSize = 150;
        txt->color = {1, 1, 0, 1};
    });
    // Counts pixels over an area, since where each glyph's strokes fall isn't fixed here. Blended
    // edge pixels that miss the thresholds are left out.
    auto yellowIn = [&](float x0, float y0, float x1, float y1) {
        int n = 0;
        for (int y = Px(y0); y < Px(y1); ++y)
            for (int x = Px(x0); x < Px(x1); ++x) {
                Rgba p = At(x, y);
                if (p.r > 200 && p.g > 200 && p.b < 80) ++n;
            }
        return n;
    };
    Frames(1);
    // The rectangle is 367 by 67 pixels, about 24,600, so 500 asks for roughly 2 percent of it.
    EXPECT_GT(yellowIn(400, 400, 1500, 600), 500);
    EXPECT_EQ(yellowIn(0, 0, 1920, 380), 0);
    txt->text = "";
    Frames(1);
    EXPECT_EQ(yellowIn(400, 400, 1500, 600), 0);
}

TEST_F(UiRenderTest, RotationTurnsTheWidgetAboutItsPivot) {
    OPEN_WINDOW_OR_SKIP();
    cp::RectTransform* rt = nullptr;
    Load([&rt](cp::Scene& s) {
        auto& c = Canvas(s);
        auto& img = Widget<cp::Image>(s, c, "Needle", {960, 540}, {600, 60});
        img.color = {0, 1, 0, 1};
        img.cornerRadius = 0;
        rt = img.gameObject().GetComponent<cp::RectTransform>();
        // With a centred pivot, position names the middle: the bar covers x 660 to 1260 and y 510
        // to 570.
        rt->pivot = {0.5f, 0.5f};
    });
    Frames(1);
    EXPECT_TRUE(IsGreen(At(Px(1200), Px(540))));
    EXPECT_FALSE(IsGreen(At(Px(960), Px(300))));
    // Turned, it covers x 930 to 990 and y 240 to 840, so the two probes swap results. A bar
    // centred on its pivot looks the same turned either way, so the direction isn't tested.
    rt->rotation = 90;
    Frames(1);
    EXPECT_FALSE(IsGreen(At(Px(1200), Px(540))));
    EXPECT_TRUE(IsGreen(At(Px(960), Px(300))));
}

TEST_F(UiRenderTest, KnownIconsAreDrawnAndLeaveTheirCornersClear) {
    OPEN_WINDOW_OR_SKIP();
    cp::Image* img = nullptr;
    Load([&img](cp::Scene& s) {
        auto& c = Canvas(s);
        img = &Widget<cp::Image>(s, c, "Icon", {660, 240}, {600, 600});
        img->color = {0, 1, 0, 1};
    });
    for (const char* icon : {"star", "coin", "pedal", "brake", "wheel", "arrow-left", "arrow-right", "lamp", "beam", "fuel",
                             "horn", "indicator-left", "indicator-right", "hazard", "pause", "round"}) {
        img->icon = icon;
        Frames(1);
        int green = 0;
        for (int y = Px(240); y < Px(840); y += 2)
            for (int x = Px(660); x < Px(1260); x += 2) green += IsGreen(At(x, y));
        // Matches the loops' step of 2 both ways: 200 by 200 pixels over 4 gives 10,000 samples,
        // so the green count must lie between 500 and 9,000.
        int total = (Px(840) - Px(240)) * (Px(1260) - Px(660)) / 4;
        EXPECT_GT(green, total / 20) << icon;
        EXPECT_LT(green, total * 9 / 10) << icon;  // a shape, not a filled square
        EXPECT_FALSE(IsGreen(At(Px(662), Px(242)))) << icon;
    }
}

TEST_F(UiRenderTest, KeyMapShowsOverThePausePanelOnly) {
    OPEN_WINDOW_OR_SKIP();
    // The overlay finds the panel by name, so this string must match the object created below.
    renderer->SetOverlay(
        [](cp::gl::UiPainter& p, cp::Scene& s) { cp::DrawKeyMapOverlay(p, s, "PausePanel", carpark::GameKeyHelp()); });
    cp::GameObject* panel = nullptr;
    Load([&panel](cp::Scene& s) {
        auto& c = Canvas(s);
        auto& img = Widget<cp::Image>(s, c, "PausePanel", {660, 240}, {600, 600});
        img.color = {0.2f, 0.2f, 0.2f, 1};
        panel = &img.gameObject();
    });
    Frames(1);
    int withPanel = renderer->stats().uiVertices;
    // Held upright only the turn prompt shows: no key map over it.
    engine.screen().width = 360;
    engine.screen().height = 640;
    Frames(1);
    const int upright = renderer->stats().uiVertices;
    // Landscape is restored before the panel is hidden, so the final zero comes from the panel
    // alone.
    engine.screen().width = 640;
    engine.screen().height = 360;
    panel->SetActive(false);
    Frames(1);
    EXPECT_GT(withPanel, 1000);  // the key rows' text
    // Compared by difference, not with zero, because the turn prompt has vertices of its own.
    EXPECT_LT(upright, withPanel - 1000);
    EXPECT_EQ(renderer->stats().uiVertices, 0);
}

}  // namespace
