// Keys in the real menu: a phone's back button (Esc on a keyboard, Back on a pad) closes what is on
// top, a dialog before the page under it, and only that; Enter (a pad's A) plays; a text field
// keeps the keys typed into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "app/KeyMap.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/window/KeyButtons.h"

namespace carpark::test {
namespace {

struct BackCase {
    const char* what;
    std::vector<std::string> taps;  // from the main page to what is on top
    const char* onTop;              // shown before the back key, gone after it
    const char* under;              // shown after the back key
};

const BackCase kCases[] = {
    {"career page", {"CareerButton"}, "CareerBackButton", "CareerButton"},
    {"a stage's levels go back to the career page", {"CareerButton", "Stage1Button"}, "Stage1BackButton", "Stage1Button"},
    {"stage 3", {"CareerButton", "Stage3Button"}, "Stage3BackButton", "Stage2Button"},
    {"free drive", {"JoyrideButton"}, "JoyrideBackButton", "CareerButton"},
    {"garage", {"GarageButton"}, "SelectButton", "CareerButton"},
    {"settings", {"SettingsButton"}, "SettingsCloseButton", "SettingsButton"},
    {"the control layout editor goes back to the settings",
     {"SettingsButton", "ControlLayoutButton"},
     "LayoutDoneButton",
     "SettingsCloseButton"},
    {"statistics", {"StatsButton"}, "StatsBackButton", "CareerButton"},
    {"goals", {"GoalsButton"}, "GoalsBackButton", "CareerButton"},
    {"leaderboard", {"LeaderboardButton"}, "LeaderboardCloseButton", "CareerButton"},
};

struct BackKey : MenuFixture {
    cp::KeyButtons keys{GameKeyBindings()};
    void Tap(cp::Key k) {
        keys.OnKey(scene(), k, true);
        Frames(1);
        keys.OnKey(scene(), k, false);
        Frames(2);
    }
};

TEST(MenuKeys, ClosesWhatIsOnTopAndOnlyThat) {
    for (cp::Key key : {cp::Key::Escape, cp::Key::PadBack}) {
        for (const BackCase& c : kCases) {
            SCOPED_TRACE(std::string(cp::KeyName(key)) + ": " + c.what);
            BackKey f;
            f.Open();
            EXPECT_FALSE(f.keys.Reaches(f.scene(), key)) << "the main page has nothing to close: a phone's back leaves";
            for (const std::string& t : c.taps) {
                ASSERT_TRUE(f.Press(t)) << t;
                f.Frames(2);
            }
            ASSERT_TRUE(f.Shown(c.onTop));
            EXPECT_TRUE(f.keys.Reaches(f.scene(), key));
            f.Tap(key);
            EXPECT_FALSE(f.Shown(c.onTop));
            EXPECT_TRUE(f.Shown(c.under));
        }
    }
}

TEST(MenuKeys, ADialogClosesBeforeItsPage) {
    BackKey f;
    f.prefs().SetInt(keys::Coins, 0);
    f.Open();
    ASSERT_TRUE(f.Press("GarageButton"));
    f.Frames(2);
    ASSERT_TRUE(f.Press("GarageRightButton"));  // a car with a price
    f.Frames(2);
    ASSERT_TRUE(f.Press("BuyButton"));
    f.Frames(1);
    auto noCoins = [&] { return f.Obj("NoCoinsCanvas").GetComponent<cp::Canvas>()->enabled(); };
    ASSERT_TRUE(noCoins());
    f.Tap(cp::Key::Escape);
    EXPECT_FALSE(noCoins());
    EXPECT_TRUE(f.Shown("SelectButton") || f.Shown("BuyButton")) << "still in the garage";
    f.Tap(cp::Key::Escape);
    EXPECT_TRUE(f.Shown("CareerButton")) << "then home";
    f.Tap(cp::Key::Escape);
    EXPECT_TRUE(f.Shown("CareerButton")) << "the main page has nothing to go back to";
}

TEST(MenuKeys, EnterAndAPlayTheNextLevel) {
    for (cp::Key key : {cp::Key::Return, cp::Key::PadSouth}) {
        SCOPED_TRACE(std::string(cp::KeyName(key)));
        BackKey f;
        f.Open();
        f.Tap(key);
        EXPECT_FALSE(f.built.empty()) << "a level scene was opened";
    }
}

TEST(MenuKeys, EnterInTheCarPlateEndsTheEditAndPressesNothing) {
    BackKey f;
    f.prefs().SetInt(keys::CBuy[0], 1);  // carousel index 1
    f.Open();
    ASSERT_TRUE(f.Press("GarageButton"));
    f.Frames(2);
    ASSERT_TRUE(f.Press("GarageRightButton"));  // an owned car, not the one driven
    f.Frames(2);
    ASSERT_TRUE(f.Press("PlateOpenButton"));
    f.Frames(1);
    ASSERT_TRUE(f.Press("PlateInput"));
    f.Frames(1);
    ASSERT_TRUE(f.engine.input().textEditing());
    ASSERT_EQ(f.prefs().GetInt(keys::Character), 0);
    // The window hands every key to both: the input state and the key map.
    f.engine.input().SetKey(cp::Key::Return, true);
    f.Tap(cp::Key::Return);
    f.engine.input().SetKey(cp::Key::Return, false);
    EXPECT_FALSE(f.engine.input().textEditing()) << "Enter ended the edit";
    EXPECT_EQ(f.prefs().GetInt(keys::Character), 0) << "and did not press SELECT beside the field";
    f.Tap(cp::Key::Return);
    EXPECT_EQ(f.prefs().GetInt(keys::Character), 1) << "out of the field, Enter selects the car shown";
}

}  // namespace
}  // namespace carpark::test
