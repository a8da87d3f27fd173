// Every screen of the game on the screens players own: tablets, 16:9, the long phones, a notch.
// On each, every shown control stays inside the safe area, no two a finger can reach overlap or
// crowd each other, and each is big enough for a thumb on a 6.5-inch phone of that shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CarTable.h"
#include "platform/services/Leaderboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

// Opens each view of the game once in a fixture, then puts that same view through a table of
// screens and measures its controls on every one. A View says which scene to load, how to open the
// screen and which names must be reachable or covered. Controls collects what is shown and what a
// finger reaches, using the canvas frame of the current screen, and the test converts canvas units
// to millimetres to judge size and spacing. A frame has to run after each change of screen before
// anything is measured.
struct ScreenCase {
    const char* name;
    int width, height;
    cp::SafeInsets insets{};
};

// Each as a 6.5-inch phone of that shape, the smallest screen it comes in that people play on:
// the millimetres are the fewest a thumb gets.
// Left as laid out: a table, read across.
// clang-format off
const ScreenCase kScreens[] = {
    {"4:3 1024x768", 1024, 768},      {"16:10 1280x800", 1280, 800},  {"16:9 1280x720", 1280, 720},
    {"19.5:9 2340x1080", 2340, 1080}, {"20:9 2400x1080", 2400, 1080}, {"21:9 2520x1080", 2520, 1080},
    {"20:9 notch 2400x1080", 2400, 1080, {100, 0, 0, 0}},
};
// clang-format on
constexpr float kDiagonalInches = 6.5f;
// The least short side of a driving control, the least short side of other controls, and the least
// distance between two reachable ones.
constexpr float kDrivingMm = 9.0f, kButtonMm = 7.6f, kGapMm = 2.0f;

// Names held to the larger kDrivingMm limit. A control missing here is judged by kButtonMm, so a
// new or renamed pedal has to be entered.
const std::set<std::string> kDrivingControls = {"StartEngineButton", "GasPedal",      "BrakePedal", "DriveButton",
                                                "ReverseButton",     "SteeringWheel", "ArrowLeft",  "ArrowRight"};

// One row of the test table. open may be null, and then the view is whatever the loaded scene
// shows by itself. A control named in neither list is still measured when it is shown.
struct View {
    const char* name;
    int scene, level;
    std::function<void(LevelFixture&)> open;
    /// Controls a player must be able to reach on this screen.
    std::vector<const char*> reachable;
    /// Shown, but under a dialog or panel that dims them and takes their touches.
    std::vector<const char*> covered = {};
};

/// An online board that cannot be reached: the leaderboard panel offers TRY AGAIN.
struct UnreachableBoard final : cp::Leaderboard {
    // The handler is dropped and a fixed id returned: completion is never signalled, so the panel
    // has only what View returns to go by.
    int SubscribeInitComplete(Handler) override { return 1; }
    void UnsubscribeInitComplete(int) override {}
    void Initialise(bool, bool, bool) override {}
    void SubmitScore(std::string_view, int64_t) override {}
    void Show(std::string_view) override {}
    cp::BoardView View(std::string_view) const override {
        return {cp::BoardView::Source::Offline, {{1, "", 450, true}}, {}};
    }
};

// GoogleTest finds this by argument-dependent lookup and prints the view's name on a failure
// instead of the bytes of the struct.
void PrintTo(const View& v, std::ostream* os) { *os << v.name; }

// A failed ASSERT_TRUE returns from this helper only, not from its caller, so a row with two
// presses still tries the second. The test asks HasFatalFailure afterwards for that reason. The
// two frames let the press take effect before the next step.
void Press(LevelFixture& f, const char* name) {
    ASSERT_TRUE(f.Press(name)) << "cannot press " << name;
    f.Frames(2);
}

// Has the signature that View::open takes, so a row can name it directly.
void StartEngine(LevelFixture& f) { Press(f, "StartEngineButton"); }

const std::vector<View>& Views() {
    // Left as laid out: one view a row, its controls under it.
    // clang-format off
    static const std::vector<View> views = {
        {"main menu", kMenuScene, 0, nullptr,
         {"CareerButton", "JoyrideButton", "GarageButton", "GoalsButton", "StatsButton", "SettingsButton", "InfoButton",
          "ShopButton", "FreeCoinsButton", "LeaderboardButton", "FollowOfferButton", "VideoOfferButton", "PlayButton"}},
        {"settings", kMenuScene, 0, [](LevelFixture& f) { Press(f, "SettingsButton"); },
         {"QualityButton", "VibrationButton", "MusicOnButton", "MusicOffButton", "SteeringButton", "MetricsButton",
          "PrivacyButton", "SettingsCloseButton", "MusicVolumeSlider", "EffectsVolumeSlider", "SensorsButton", "ControlLayoutButton"}},
        {"control layout editor", kMenuScene, 0,
         [](LevelFixture& f) {
             // The editor opens from the settings panel, so the two presses must come in this
             // order.
             Press(f, "SettingsButton");
             Press(f, "ControlLayoutButton");
         },
         {"LayoutSizeSlider", "LayoutResetButton", "LayoutDoneButton"}},
        {"statistics", kMenuScene, 0, [](LevelFixture& f) { Press(f, "StatsButton"); }, {"StatsBackButton"}},
        {"goals", kMenuScene, 0, [](LevelFixture& f) { Press(f, "GoalsButton"); }, {"GoalsBackButton"}},
        {"information", kMenuScene, 0, [](LevelFixture& f) { Press(f, "InfoButton"); },
         {"FacebookButton", "InstagramButton", "RateButton", "PrivacyPolicyButton", "InfoBackButton"}},
        {"coin offers", kMenuScene, 0, [](LevelFixture& f) { Press(f, "ShopButton"); },
         {"CoinsRateButton", "CoinsGoalsButton", "CoinsBackButton", "FreeCoinsButton"}},
        {"leaderboard", kMenuScene, 0, [](LevelFixture& f) { Press(f, "LeaderboardButton"); }, {"LeaderboardCloseButton"},
         {"PlayButton", "CoinsPanel", "FreeCoinsButton"}},
        {"leaderboard offline", kMenuScene, 0,
         [](LevelFixture& f) {
             // Swapped in before the press, so the panel finds the board offline when it opens.
             f.engine.SetLeaderboard(std::make_unique<UnreachableBoard>());
             Press(f, "LeaderboardButton");
         },
         {"LeaderboardCloseButton", "LeaderboardRetryButton"}, {"PlayButton"}},
        {"career", kMenuScene, 0, [](LevelFixture& f) { Press(f, "CareerButton"); },
         {"Stage1Button", "Stage2Button", "Stage3Button", "CareerBackButton"}},
        {"stage 1 level select", kMenuScene, 0,
         [](LevelFixture& f) {
             Press(f, "CareerButton");
             Press(f, "Stage1Button");
             // The other two stage views stop at the list of levels; this one also picks a level
             // and expects the start button with it.
             Press(f, "S1L1Button");
         },
         {"S1L1Button", "S1L5Button", "S1L9Button", "Stage1StartButton", "Stage1BackButton"}},
        {"stage 2 level select", kMenuScene, 0,
         [](LevelFixture& f) {
             Press(f, "CareerButton");
             Press(f, "Stage2Button");
         },
         {"S2L1Button", "Stage2BackButton"}},
        {"stage 3 level select", kMenuScene, 0,
         [](LevelFixture& f) {
             Press(f, "CareerButton");
             Press(f, "Stage3Button");
         },
         {"S3L1Button", "S3L7Button", "Stage3BackButton"}},
        {"joyride", kMenuScene, 0,
         [](LevelFixture& f) {
             Press(f, "JoyrideButton");
             Press(f, "Joyride2Button");
         },
         {"Joyride1Button", "Joyride3Button", "JoyPlay2Button", "JoyrideBackButton"}},
        {"garage", kMenuScene, 0, [](LevelFixture& f) { Press(f, "GarageButton"); },
         {"GarageLeftButton", "GarageRightButton", "SelectButton", "PlateOpenButton", "BackToMenuButton"}},
        {"garage plate editor", kMenuScene, 0,
         [](LevelFixture& f) {
             Press(f, "GarageButton");
             Press(f, "PlateOpenButton");
         },
         {"PlateInput", "PlateDoneButton"}},
        {"garage locked car", kMenuScene, 0,
         [](LevelFixture& f) {
             Press(f, "GarageButton");
             Press(f, "GarageRightButton");
         },
         {"BuyButton", "GarageLeftButton"}},
        {"garage refuel dialog", kMenuScene, 0,
         [](LevelFixture& f) {
             // Both values are written before the garage opens, so it opens with car 0's tank at
             // 20 and its first-fill key already set.
             f.prefs().SetInt(FirstFillKeyOf(0), 1);
             f.prefs().SetFloat(TankKeyOf(0), 20.0f);
             Press(f, "GarageButton");
             Press(f, "RefillOpenButton");
         },
         {"RefillButton", "RefillCloseButton"}, {"CoinsPanel", "FiguresPanel"}},
        {"car park before START", kCarParkScene, 1, nullptr,
         {"StartEngineButton", "PauseButton", "ResetCarButton", "CameraButton"}},
        {"car park after START", kCarParkScene, 1, StartEngine,
         {"GasPedal", "BrakePedal", "DriveButton", "ReverseButton", "SteeringWheel", "HornButton", "PauseButton"}},
        {"car park, controls moved by the player", kCarParkScene, 1,
         [](LevelFixture& f) {
             // Read again on the first screen of the table, as a level does on any new screen.
             f.prefs().SetString(keys::ControlLayout, "steering 210 620 1 0 1;start 1663 383 0.8 1 0");
             // The driving controls must pass the same limits where the player put them as in the
             // default layout.
             StartEngine(f);
         },
         {"GasPedal", "BrakePedal", "DriveButton", "ReverseButton", "SteeringWheel", "HornButton", "PauseButton"}},
        {"car park tutorial", kCarParkScene, 0, nullptr, {"TutorialNext1Button", "TutorialCloseButton"},
         {"StartEngineButton", "PauseButton"}},
        {"pause panel", kCarParkScene, 1, [](LevelFixture& f) { Press(f, "PauseButton"); },
         {"ResumeButton", "PauseReplayButton", "PauseMenuButton"},
         {"PauseButton", "ResetCarButton", "CameraButton", "StartEngineButton"}},
        {"complete panel", kCarParkScene, 1,
         [](LevelFixture& f) {
             // Writing the key ends the level without driving it; the three frames let the scene
             // notice and open its panel.
             f.prefs().SetInt(keys::Parkleft, 0);
             f.Frames(3);
         },
         {"NextLevelButton", "PassedReplayButton", "PassedMenuButton", "PassedWatchButton"}},
        {"replay bar", kCarParkScene, 1,
         [](LevelFixture& f) {
             // An attempt long enough to be watching it still after the press.
             f.Frames(120);
             f.prefs().SetInt(keys::Parkleft, 0);
             f.Frames(3);
             Press(f, "PassedWatchButton");
         },
         {"ReplayChaseButton", "ReplayTopButton", "ReplaySpeedButton", "ReplaySkipButton"}},
        {"failed panel", kCarParkScene, 1,
         [](LevelFixture& f) {
             // The failure is brought about through its stored key too, with no crash to stage.
             f.prefs().SetInt(keys::Lost, 1);
             f.Frames(3);
         },
         {"FailedReplayButton", "FailedMenuButton", "FailedWatchButton"}, {"PauseButton", "ResetCarButton"}},
        {"lot", kLotScene, 9, StartEngine, {"GasPedal", "BrakePedal", "PauseButton", "ResetCarButton"}},
        {"city instructions", kCityScene, 10, nullptr, {"InstructionsOKButton", "DontShowAgainButton"},
         {"StartEngineButton", "PauseButton"}},
        {"city", kCityScene, 11, StartEngine, {"GasPedal", "BrakePedal", "DriveButton", "PauseButton", "CameraButton"}},
    };
    // clang-format on
    return views;
}

// A control with its rectangle on one particular screen. The pointer is borrowed from the scene
// and the rectangle is out of date after a change of screen, so lists of these are built anew for
// each one.
struct Control {
    const cp::GameObject* object;
    cp::Rect rect;  // canvas units
};

// True when an enabled component handles pointers. A button that is not interactable is passed
// over rather than ending the search, so another handler on the same object can still make it
// count.
bool TakesTouches(const cp::GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* b = dynamic_cast<const cp::Button*>(c.get()); b && !b->interactable) continue;
        if (dynamic_cast<const cp::PointerHandler*>(c.get())) return true;
    }
    return false;
}

/// A surface behind the controls (the camera's drag area) is invisible and aimed at by no one.
bool Invisible(const cp::GameObject& o) {
    // Only the object's own graphic is looked at. An object without one is not invisible by this
    // test and stays among the measured controls.
    auto* g = o.GetComponent<cp::Graphic>();
    return g && g->color.a <= 0.0f;
}

/// Shown controls, and which of them a finger reaches (the topmost element at their centre is
/// the control or a part of it).
void Controls(LevelFixture& f, const cp::CanvasFrame& frame, std::vector<Control>& shown, std::vector<Control>& reached) {
    auto& ui = f.scene().System<cp::UiSystem>();
    for (const auto& o : f.scene().objects()) {
        if (o->destroyed() || !cp::UiSystem::IsShown(*o) || !TakesTouches(*o) || Invisible(*o)) continue;
        auto* rt = o->GetComponent<cp::RectTransform>();
        if (!rt) continue;
        Control c{o.get(), rt->WorldRect(frame)};
        shown.push_back(c);
        // Only the centre is probed, so a control with a covered edge still counts as reached.
        // Overlap between two reached controls is left to the gap check in the test.
        const cp::GameObject* hit = ui.HitTest(c.rect.center());
        // Climbs from the element hit towards the root. The topmost thing at a button's centre may
        // be its label, and finding the button among the label's parents makes that a hit on the
        // button. With no hit the loop does not run, and the control stays in shown only.
        for (const cp::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
            if (&t->gameObject() == o.get()) {
                reached.push_back(c);
                break;
            }
    }
}

/// Distance between two rectangles, 0 when they touch or overlap.
float Gap(const cp::Rect& a, const cp::Rect& b) {
    // At most one of the two differences is positive, the one for the side b lies on. With a.x 0,
    // a.w 10 and b.x 13, dx is 3; with b.x 8 both are negative and the 0 wins.
    const float dx = std::max({0.0f, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    const float dy = std::max({0.0f, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    // Rectangles apart on both axes are measured corner to corner: dx 3 and dy 4 give 5.
    return std::hypot(dx, dy);
}

bool Inside(const cp::Rect& r, const cp::Rect& area) {
    const float e = 0.5f;  // half a canvas unit of rounding
    // With an area starting at 100, a control at 99.6 still fits and one at 99.4 does not.
    return r.x >= area.x - e && r.y >= area.y - e && r.x + r.w <= area.x + area.w + e && r.y + r.h <= area.y + area.h + e;
}

class EveryScreen : public ::testing::TestWithParam<View> {};

TEST_P(EveryScreen, ControlsFitTheSafeAreaAndAThumb) {
    const View& view = GetParam();
    LevelFixture f;
    // One load serves all the screens: the view is opened once, before the loop changes the size,
    // so it also has to survive being resized while open.
    f.Load(view.scene, view.level);
    if (view.open) view.open(f);
    // A fatal failure inside open ends only the helper. Without this return the loop would measure
    // a view that never opened.
    if (::testing::Test::HasFatalFailure()) return;

    float smallestMm = 1e9f;
    std::string smallest;
    for (const ScreenCase& sc : kScreens) {
        SCOPED_TRACE(sc.name);
        cp::Screen& screen = f.engine.screen();
        screen.width = sc.width;
        screen.height = sc.height;
        screen.safeArea = sc.insets;
        // Lets the scene take up the new size before its rectangles are read.
        f.Frames(1);
        const cp::CanvasFrame frame = cp::CanvasFrame::Of(screen);
        // scale is pixels per canvas unit and the hypotenuse is the diagonal in pixels, which
        // gives millimetres per unit. At 1280x720 the diagonal is about 1469 pixels, so a pixel is
        // 25.4 * 6.5 / 1469, about 0.112 mm; at scale 1 a button needs some 68 units to reach 7.6
        // mm.
        const float mmPerUnit = frame.scale * 25.4f * kDiagonalInches / std::hypot(float(sc.width), float(sc.height));

        std::vector<Control> shown, reached;
        Controls(f, frame, shown, reached);
        auto& ui = f.scene().System<cp::UiSystem>();
        std::set<std::string> reachedNames;
        for (const Control& c : reached) reachedNames.insert(c.object->name());
        // A control that is shown but lies under something else fails here, because the set holds
        // only names that passed the hit test.
        for (const char* name : view.reachable) EXPECT_TRUE(reachedNames.count(name)) << name << " cannot be reached";
        for (const char* name : view.covered) {
            cp::GameObject* o = f.Any(name);
            ASSERT_NE(o, nullptr) << name;
            // An absent control would pass the touch check below for the wrong reason, so it must
            // be shown first.
            EXPECT_TRUE(cp::UiSystem::IsShown(*o)) << name << " is not there to be covered";
            // The same probe as in Controls, with the opposite answer wanted: what is hit must be
            // neither the control nor a part of it.
            const cp::GameObject* hit = ui.HitTest(o->GetComponent<cp::RectTransform>()->WorldRect(frame).center());
            bool part = false;
            for (const cp::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
                part |= &t->gameObject() == o;
            // No hit at all leaves part false and passes, as the control does not take the touch
            // then either.
            EXPECT_FALSE(part) << name << " takes touches under " << view.name;
        }

        // Covered controls are held to the safe area as well; size and spacing are asked only of
        // the reached ones.
        for (const Control& c : shown)
            EXPECT_TRUE(Inside(c.rect, frame.safe))
                << c.object->name() << " at " << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h
                << " leaves the safe area " << frame.safe.x << "," << frame.safe.y << " " << frame.safe.w << "x"
                << frame.safe.h;
        for (size_t i = 0; i < reached.size(); ++i) {
            const Control& c = reached[i];
            // The shorter side decides: a slider 300 units wide and 40 high is judged as 40.
            const float mm = std::min(c.rect.w, c.rect.h) * mmPerUnit;
            const bool driving = kDrivingControls.count(c.object->name()) > 0;
            EXPECT_GE(mm, driving ? kDrivingMm : kButtonMm) << c.object->name() << " is " << mm << " mm";
            // Carried across all the screens for the line printed at the end, whether or not the
            // limit was met.
            if (mm < smallestMm) {
                smallestMm = mm;
                smallest = c.object->name() + " on " + sc.name;
            }
            // Starting at i + 1 takes each pair once, which is enough because Gap is the same
            // either way round.
            for (size_t j = i + 1; j < reached.size(); ++j) {
                const Control& d = reached[j];
                // Overlapping controls have a gap of 0, so they fail here too.
                EXPECT_GE(Gap(c.rect, d.rect) * mmPerUnit, kGapMm)
                    << c.object->name() << " and " << d.object->name() << " are " << Gap(c.rect, d.rect) * mmPerUnit
                    << " mm apart";
            }
        }
    }
    std::cout << "[ screen   ] " << view.name << ": smallest control " << smallest << ", " << smallestMm << " mm\n";
}

INSTANTIATE_TEST_SUITE_P(Views, EveryScreen, ::testing::ValuesIn(Views()), [](const auto& param) {
    std::string n = param.param.name;
    // GoogleTest takes only letters, digits and underscores in these names, and they must be
    // unique. "car park, controls moved by the player" becomes
    // car_park__controls_moved_by_the_player, so two views may not differ in punctuation alone.
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

}  // namespace
}  // namespace carpark::test
