// The player's layout of the driving controls: the stored text, the rules every layout keeps, the
// editor in settings, and a layout edited there, saved and played in a level.
#include <gtest/gtest.h>

#include <string>

#include "core/Keys.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "scenes/LevelFixture.h"
#include "vehicle/ControlLayout.h"
#include "vehicle/LayoutEditor.h"

namespace carpark::test {
namespace {

cp::Rect RectOf(LevelFixture& f, const char* name) {
    cp::GameObject* o = f.Any(name);
    if (!o) return {};
    return o->GetComponent<cp::RectTransform>()->WorldRect(f.scene().System<cp::UiSystem>().frame());
}

void ExpectRect(const cp::Rect& r, const cp::Rect& want, const char* what) {
    EXPECT_NEAR(r.x, want.x, 0.01f) << what;
    EXPECT_NEAR(r.y, want.y, 0.01f) << what;
    EXPECT_NEAR(r.w, want.w, 0.01f) << what;
    EXPECT_NEAR(r.h, want.h, 0.01f) << what;
}

/// A finger pressed at one point of the canvas, moved to another and lifted (on screens 1080
/// high, as here, canvas units are pixels, counted from the top).
void Drag(LevelFixture& f, cp::Vec2 from, cp::Vec2 to) {
    auto& in = f.engine.input();
    const float h = static_cast<float>(f.engine.screen().height);
    in.PointerDown(3, {from.x, h - from.y});
    f.Frames(1);
    for (int k = 1; k <= 4; ++k) {
        const float t = static_cast<float>(k) / 4.0f;
        in.PointerMove(3, {from.x + (to.x - from.x) * t, h - (from.y + (to.y - from.y) * t)});
        f.Frames(1);
    }
    in.PointerUp(3, {to.x, h - to.y});
    f.Frames(1);
}

struct Editing {
    LevelFixture f;
    LayoutEditor* editor = nullptr;
    ControlLayout* layout = nullptr;
    explicit Editing(int width = 1920) {
        f.engine.screen().width = width;
        f.Load(kMenuScene, 0);
        f.Frames(1);
        EXPECT_TRUE(f.Press("SettingsButton"));
        f.Frames(2);
        EXPECT_TRUE(f.Press("ControlLayoutButton"));
        f.Frames(2);
        editor = f.Any("LayoutGrabArea")->GetComponent<LayoutEditor>();
        layout = editor->layout;
    }
    size_t Item(const std::string& id) const {
        for (size_t i = 0; i < layout->items.size(); ++i)
            if (layout->items[i].id == id) return i;
        ADD_FAILURE() << "no item " << id;
        return 0;
    }
    cp::CanvasFrame frame() { return f.scene().System<cp::UiSystem>().frame(); }
};

TEST(ControlLayoutText, ReadsBackWhatItWroteAndKeepsHomeWhereAnEntryIsSpoiled) {
    Editing e;
    ControlLayout& l = *e.layout;
    std::vector<ControlLayout::Spot> spots = l.Home();
    spots[e.Item("gas")] = {1700.125f, 333.3f, 1.25f, 1, 0};
    spots[e.Item("steering")] = {0.1f, 700.0f, 0.95f, 0, 1};
    EXPECT_EQ(l.Parse(l.Format(spots)), spots);
    EXPECT_EQ(l.Parse(""), l.Home());

    const ControlLayout::Spot home = l.Home()[e.Item("gas")];
    const char* spoiled[] = {
        "gas 1 2 1 0",     "gas 1 2 1 0 0 7", "gas x 2 1 0 0",    "gas 1 2 0 0 0",   "gas 1 2 -1 0 0",
        "gas nan 2 1 0 0", "gas 1 2 1 2 0",   "gas 1e99 2 1 0 0", "gas 1 2 1 0 0.5", "pedal 1 2 1 0 0",
    };
    for (const char* entry : spoiled) {
        SCOPED_TRACE(entry);
        // The spoiled entry leaves its item home; the good one after it is still read.
        const std::vector<ControlLayout::Spot> read = l.Parse(std::string(entry) + ";start 100 200 0.8 0 0");
        EXPECT_EQ(read[e.Item("gas")], home);
        EXPECT_EQ(read[e.Item("start")], (ControlLayout::Spot{100, 200, 0.8f, 0, 0}));
    }
}

TEST(ControlLayoutRules, EachRuleOfTheScreenStopsALayoutThatBreaksIt) {
    Editing e;
    ControlLayout& l = *e.layout;
    const cp::CanvasFrame frame = e.frame();
    ASSERT_EQ(l.Fault(frame, l.Home()), std::nullopt) << *l.Fault(frame, l.Home());
    struct Case {
        const char* what;
        const char* item;
        ControlLayout::Spot spot;
        const char* fault;
    };
    const size_t start = e.Item("start");
    const ControlLayout::Spot s = l.Home()[start];
    const Case cases[] = {
        {"past the right edge", "start", {s.x + 100, s.y, 1, s.cornerX, s.cornerY}, "start leaves the safe area"},
        {"under a thumb", "start", {s.x, s.y, 0.6f, s.cornerX, s.cornerY}, "start is smaller than a thumb"},
        {"too large", "start", {s.x, s.y, 1.7f, s.cornerX, s.cornerY}, "start is larger than the largest size"},
        {"on the gas pedal", "start", {s.x + 20, s.y + 250, 1, s.cornerX, s.cornerY}, "too near"},
        {"under the pause button", "start", {1740, 50, 0.7f, 1, 0}, "too near PauseButtonShown"},
        {"D and R shrunk",
         "selector",
         {l.Home()[e.Item("selector")].x, 560, 0.9f, 1, 1},
         "selector is smaller than a thumb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ControlLayout::Spot> spots = l.Home();
        spots[e.Item(c.item)] = c.spot;
        const std::optional<std::string> fault = l.Fault(frame, spots);
        ASSERT_TRUE(fault.has_value());
        EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
    }
}

TEST(LayoutEditor, TheFirstRunLayoutFitsBesideTheToolsOnEveryScreenShape) {
    // Else the editor would refuse every edit on that phone.
    Editing e;
    struct Shape {
        int w, h;
        cp::SafeInsets insets{};
    };
    for (const Shape& s : {Shape{1024, 768}, Shape{1280, 800}, Shape{1280, 720}, Shape{2340, 1080}, Shape{2520, 1080},
                           Shape{2400, 1080, {100, 0, 0, 0}}, Shape{2400, 1080, {0, 0, 80, 60}}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        e.f.engine.screen().width = s.w;
        e.f.engine.screen().height = s.h;
        e.f.engine.screen().safeArea = s.insets;
        e.f.Frames(1);
        const std::optional<std::string> fault = e.layout->Fault(e.frame(), e.layout->Home());
        EXPECT_EQ(fault, std::nullopt) << *fault;
        EXPECT_EQ(e.layout->spots(), e.layout->Home());
    }
}

TEST(LayoutEditor, DragsAndSizesControlsAndStopsThemWhereTheyLastFitted) {
    Editing e;
    ASSERT_TRUE(e.f.Shown("SteeringWheel"));
    ASSERT_TRUE(e.f.Shown("LayoutSizeSlider"));
    const cp::Rect wheel = RectOf(e.f, "SteeringWheel");
    // The wheel dragged 150 to the right by a finger on it.
    Drag(e.f, wheel.center(), {wheel.center().x + 150, wheel.center().y});
    ExpectRect(RectOf(e.f, "SteeringWheel"), {wheel.x + 150, wheel.y, wheel.w, wheel.h}, "wheel moved");
    EXPECT_EQ(e.editor->selected(), e.Item("steering"));

    // START chosen and made smaller with the slider: it shrinks about its centre.
    const cp::Rect start = RectOf(e.f, "StartEngineButton");
    Drag(e.f, start.center(), start.center());
    ASSERT_EQ(e.editor->selected(), e.Item("start"));
    e.editor->size->SetValue(0.8f);
    e.f.Frames(1);
    const cp::Rect small = RectOf(e.f, "StartEngineButton");
    EXPECT_NEAR(small.w, start.w * 0.8f, 0.01f);
    EXPECT_NEAR(small.center().x, start.center().x, 0.01f);
    // Smaller than a thumb is not offered.
    e.editor->size->SetValue(0.1f);
    e.f.Frames(1);
    EXPECT_GE(RectOf(e.f, "StartEngineButton").w, e.layout->minSide - 0.5f);

    // Dragged onto the brake, off the screen, onto the pause button: each stops short, and what is
    // stored is what is shown and fits.
    const cp::Rect gas = RectOf(e.f, "GasPedal");
    const cp::Vec2 drags[][2] = {
        {gas.center(), RectOf(e.f, "BrakePedal").center()},
        {gas.center(), {2500, 1400}},
        {start.center(), RectOf(e.f, "PauseButtonShown").center()},
        {wheel.center(), {-400, wheel.center().y}},
    };
    for (const auto& d : drags) {
        Drag(e.f, d[0], d[1]);
        const auto stored = e.layout->Parse(e.f.prefs().GetString(keys::ControlLayout));
        EXPECT_EQ(stored, e.layout->spots());
        EXPECT_EQ(e.layout->Fault(e.frame(), stored), std::nullopt) << *e.layout->Fault(e.frame(), stored);
    }
    EXPECT_LE(RectOf(e.f, "GasPedal").x + RectOf(e.f, "GasPedal").w, e.frame().safe.x + e.frame().safe.w + 0.5f);

    // DEFAULT: the first-run layout, stored as such.
    ASSERT_TRUE(e.f.Press("LayoutResetButton"));
    e.f.Frames(1);
    EXPECT_EQ(e.layout->Parse(e.f.prefs().GetString(keys::ControlLayout)), e.layout->Home());
    ExpectRect(RectOf(e.f, "SteeringWheel"), wheel, "wheel home");
    ASSERT_TRUE(e.f.Press("LayoutDoneButton"));
    e.f.Frames(1);
    EXPECT_FALSE(e.f.Shown("SteeringWheel"));
    EXPECT_TRUE(e.f.Shown("ControlLayoutButton"));
}

TEST(LayoutEditor, TwoFingersPinchTheChosenControlAboutItsCentre) {
    Editing e;
    auto& in = e.f.engine.input();
    const float h = 1080.0f;
    const cp::Rect start = RectOf(e.f, "StartEngineButton");
    const cp::Vec2 c = start.center();
    in.PointerDown(3, {c.x - 50, h - c.y});
    e.f.Frames(1);
    in.PointerDown(4, {c.x + 50, h - c.y});
    e.f.Frames(1);
    ASSERT_EQ(e.editor->selected(), e.Item("start"));
    // 100 apart to 80: four fifths of the size, the centre where it was, not dragged.
    in.PointerMove(4, {c.x + 30, h - c.y});
    e.f.Frames(1);
    const cp::Rect pinched = RectOf(e.f, "StartEngineButton");
    EXPECT_NEAR(pinched.w, start.w * 0.8f, 0.01f);
    EXPECT_NEAR(pinched.center().x, c.x, 0.01f);
    EXPECT_NEAR(pinched.center().y, c.y, 0.01f);
    EXPECT_NEAR(e.editor->size->value(), 0.8f, 1e-4f) << "the slider follows the pinch";
    // Pinched to nothing: it stops at a thumb's size.
    in.PointerMove(4, {c.x - 45, h - c.y});
    e.f.Frames(1);
    EXPECT_NEAR(RectOf(e.f, "StartEngineButton").w, e.layout->minSide, 0.5f);
    in.PointerUp(4, {c.x - 45, h - c.y});
    in.PointerUp(3, {c.x - 50, h - c.y});
    e.f.Frames(1);
    EXPECT_EQ(e.layout->Parse(e.f.prefs().GetString(keys::ControlLayout)), e.layout->spots());
}

TEST(LayoutEditor, ALayoutEditedSavedAndReloadedDrivesTheLevelStillFitting) {
    // Edited on a 20:9 phone: the wheel far in from the left, where a 16:9 screen has no room.
    constexpr int kWide = 2400;
    std::string saved;
    cp::Rect wheel, start;
    {
        Editing e(kWide);
        const cp::Rect w = RectOf(e.f, "SteeringWheel");
        Drag(e.f, w.center(), {w.center().x + 576, w.center().y + 40});
        const cp::Rect s = RectOf(e.f, "StartEngineButton");
        Drag(e.f, s.center(), {s.center().x - 120, s.center().y});
        e.editor->size->SetValue(1.2f);
        e.f.Frames(1);
        ASSERT_TRUE(e.f.Press("LayoutDoneButton"));
        wheel = RectOf(e.f, "SteeringWheel");
        start = RectOf(e.f, "StartEngineButton");
        saved = e.f.prefs().GetString(keys::ControlLayout);
        ExpectRect(wheel, {w.x + 576, w.y + 40, w.w, w.h}, "wheel in the editor");
    }
    ASSERT_FALSE(saved.empty());
    EXPECT_NEAR(start.w, 230 * 1.2f, 0.01f);

    // A new start of the game on the same phone: the store holds the text, the level reads it.
    LevelFixture f;
    f.engine.screen().width = kWide;
    f.prefs().SetString(keys::ControlLayout, saved);
    f.Load(kCarParkScene, 1);
    f.Frames(2);
    ExpectRect(RectOf(f, "StartEngineButton"), start, "START in the level");
    ASSERT_TRUE(f.Press("StartEngineButton"));
    f.Frames(2);
    ASSERT_TRUE(f.Shown("SteeringWheel"));
    ExpectRect(RectOf(f, "SteeringWheel"), wheel, "wheel in the level");
    ControlLayout& layout = *f.Any("DrivingCanvas")->GetComponent<ControlLayout>();
    auto frame = [&f] { return f.scene().System<cp::UiSystem>().frame(); };
    EXPECT_EQ(layout.spots(), layout.Parse(saved));
    EXPECT_EQ(layout.Fault(frame(), layout.spots()), std::nullopt);

    // The same store on a 16:9 screen: the wheel would cover the traction switch there, so the
    // level plays the first-run layout and leaves the player's text alone...
    f.engine.screen().width = 1920;
    f.Frames(1);
    ASSERT_FALSE(layout.Fits(frame(), layout.Parse(saved)));
    EXPECT_EQ(layout.spots(), layout.Home());
    EXPECT_EQ(layout.Fault(frame(), layout.spots()), std::nullopt);
    EXPECT_EQ(f.prefs().GetString(keys::ControlLayout), saved);
    // ...which the wide phone plays again.
    f.engine.screen().width = kWide;
    f.Frames(1);
    EXPECT_EQ(layout.spots(), layout.Parse(saved));
    ExpectRect(RectOf(f, "SteeringWheel"), wheel, "wheel back on the wide phone");
}

}  // namespace
}  // namespace carpark::test
