// The menu controller on the real menu scene: start-up, the settings and their display, tips,
// pages and offers, the loader.
#include <gtest/gtest.h>

#include <map>

#include "MenuFixture.h"
#include "menu/Audio_Background.h"
#include "menu/Settings.h"
#include "platform/audio/Audio.h"
#include "platform/render/Render.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace carpark::test {
namespace {

// Plays the menu scene as a player would and checks what is then shown, stored, heard or opened. A
// test seeds the store, opens the menu, and then presses buttons, writes keys or calls Settings
// directly before it reads labels, images and keys back. The store links the two halves: buttons
// change keys, and the display picks the values up in a later frame, hence the Frames(1) between
// an action and a check of its display. Values a first visit must see are written before Open.
// GoogleTest builds a new fixture object for each test, so tests don't build on one another.
struct SettingsTest : ::testing::Test, MenuFixture {
    // Looked up on each call instead of kept in a member, because tests load the menu again and a
    // stored reference would belong to the former scene.
    Settings& S() { return Comp<Settings>(); }
};

TEST_F(SettingsTest, FreshPlayerSeesFirstRunChoices) {
    engine.time().timeScale = 0.0f;  // left paused by a level
    engine.audio().volume = 0.0f;
    // A flag left over from a joyride; opening the menu has to reset it to 0, as checked below.
    prefs().SetInt(keys::Joyride, 1);
    Open();
    EXPECT_EQ(TextOf("Qtext").text, "HIGH");
    EXPECT_EQ(TextOf("Qtext").color, cp::Color::Green());
    EXPECT_EQ(engine.quality().level(), 6);
    EXPECT_EQ(TextOf("Vtext").text, "ON");
    EXPECT_EQ(TextOf("Vtext").color, cp::Color::Green());
    EXPECT_EQ(TextOf("MetricsText").text, "KMH");
    EXPECT_FALSE(Shown("MusicOffIndicator"));
    EXPECT_TRUE(Obj("SteeringWheelIcon").GetComponent<cp::Image>()->enabled());
    EXPECT_FALSE(Obj("SteeringArrowsIcon").GetComponent<cp::Image>()->enabled());
    EXPECT_FALSE(Obj("SteeringTiltIcon").GetComponent<cp::Image>()->enabled());
    auto* music = Obj("BackgroundMusic").GetComponent<cp::AudioSource>();
    EXPECT_FLOAT_EQ(music->volume, Audio_Background::kMusicVolume);
    // Pins the constant itself: the comparison above would still hold if kMusicVolume were
    // changed.
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_EQ(engine.audio().volume, 1.0f);
    EXPECT_EQ(prefs().GetInt(keys::Joyride), 0);
    EXPECT_FALSE(Shown("LoadingCanvas"));
    EXPECT_FALSE(Obj("GarageTouchArea").activeSelf());
    // The tip is drawn at random, so a fresh menu can be held to the range but not to one number.
    EXPECT_GE(S().TipNo, 1);
    EXPECT_LE(S().TipNo, 11);
}

TEST_F(SettingsTest, EverySettingCyclesBackAfterItsRound) {
    Open();
    struct Case {
        const char* button;
        cp::IntKey key;
        // The keys start at 0 and each list ends in 0, which proves the wrap: quality goes 0, 1,
        // 2, 0 and vibration 0, 1, 0.
        std::vector<int> round;  // values after each press
    };
    const Case cases[] = {
        {"QualityButton", keys::Qlevel, {1, 2, 0}},    {"SteeringButton", keys::Steeringmode, {1, 2, 0}},
        {"VibrationButton", keys::Vibration, {1, 0}},  {"SensorsButton", keys::Sensors, {1, 0}},
        {"MetricsButton", keys::Speedmeasure, {1, 0}},
    };
    Press("SettingsButton");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        for (int expected : c.round) {
            // Stops at a button that can't be pressed, as the comparison after it would then read
            // a value no press had made.
            ASSERT_TRUE(Press(c.button));
            EXPECT_EQ(prefs().GetInt(c.key), expected);
        }
    }
}

TEST_F(SettingsTest, DisplayFollowsEachStoredValueNextFrame) {
    Open();
    struct Case {
        int qlevel;
        const char* text;
        cp::Color color;
        int engineLevel;
    };
    // The stored number is not the engine's level: 0, 1 and 2 give levels 6, 4 and 2. A fresh menu
    // already shows HIGH, so MED comes first to make each row a visible change, and HIGH comes
    // last as the known state for the unknown value below.
    for (const Case& c : {Case{1, "MED", cp::Color::Yellow(), 4}, Case{2, "LOW", cp::Color::Red(), 2},
                          Case{0, "HIGH", cp::Color::Green(), 6}}) {
        // Written past the buttons, so the new text can only come from Settings reading the store
        // again.
        prefs().SetInt(keys::Qlevel, c.qlevel);
        Frames(1);
        EXPECT_EQ(TextOf("Qtext").text, c.text);
        EXPECT_EQ(TextOf("Qtext").color, c.color);
        EXPECT_EQ(engine.quality().level(), c.engineLevel);
    }
    // An unknown value leaves quality and text alone.
    prefs().SetInt(keys::Qlevel, 7);
    Frames(1);
    EXPECT_EQ(TextOf("Qtext").text, "HIGH");
    EXPECT_EQ(engine.quality().level(), 6);

    // In these two keys 1 is the second choice, not "on": vibration 1 reads OFF and speed measure
    // 1 reads MPH.
    prefs().SetInt(keys::Vibration, 1);
    prefs().SetInt(keys::Speedmeasure, 1);
    prefs().SetInt(keys::Steeringmode, 2);
    Frames(1);
    EXPECT_EQ(TextOf("Vtext").text, "OFF");
    EXPECT_EQ(TextOf("Vtext").color, cp::Color::Red());
    EXPECT_EQ(TextOf("MetricsText").text, "MPH");
    EXPECT_TRUE(Obj("SteeringTiltIcon").GetComponent<cp::Image>()->enabled());
    EXPECT_FALSE(Obj("SteeringWheelIcon").GetComponent<cp::Image>()->enabled());
    // A value outside the range cycles nowhere and shows nothing new.
    prefs().SetInt(keys::Steeringmode, 5);
    Press("SettingsButton");
    Press("SteeringButton");
    Frames(1);
    EXPECT_EQ(prefs().GetInt(keys::Steeringmode), 5);
    // The tilt icon is still the one lit by mode 2 above.
    EXPECT_TRUE(Obj("SteeringTiltIcon").GetComponent<cp::Image>()->enabled());
}

TEST_F(SettingsTest, MusicButtonsOnlyChangeTheOtherState) {
    Open();
    auto* music = Obj("BackgroundMusic").GetComponent<cp::AudioSource>();
    Press("SettingsButton");
    // Song 0 means music on, so this press finds its state already reached and must leave the key
    // alone.
    Press("MusicOnButton");
    EXPECT_EQ(prefs().GetInt(keys::Song), 0);
    // Pressed twice to tell a setter from a toggle: a toggle would be back at 0 after the second
    // press.
    Press("MusicOffButton");
    Press("MusicOffButton");
    EXPECT_EQ(prefs().GetInt(keys::Song), 1);
    Frames(1);
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    EXPECT_TRUE(Shown("MusicOffIndicator"));
    Press("MusicOnButton");
    Frames(1);
    EXPECT_EQ(prefs().GetInt(keys::Song), 0);
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    EXPECT_FALSE(Shown("MusicOffIndicator"));
}

TEST_F(SettingsTest, EachTipNumberShowsItsGroupAndSixShowsTheTwelfth) {
    Open();
    auto tipShown = [&](int group) {
        return Obj("Tip" + std::to_string(group) + "Panel").GetComponent<cp::Image>()->enabled();
    };
    const int drawn = S().TipNo;
    // Exactly one group is lit. With 4 drawn it is group 4; with 6 drawn it is group 12, and group
    // 6 stays dark.
    for (int g = 1; g <= 12; ++g) EXPECT_EQ(tipShown(g), (g == drawn && drawn != 6) || (g == 12 && drawn == 6)) << g;

    // The first menu's number is random, so a second menu is opened in which 6 can be forced.
    MenuFixture other;
    other.Open();
    auto& s = other.Comp<Settings>();
    s.TipNo = 6;
    other.Frames(1);
    EXPECT_TRUE(other.Obj("Tip12Panel").GetComponent<cp::Image>()->enabled());
    EXPECT_TRUE(other.Shown("Tip12Text"));
    EXPECT_FALSE(other.Obj("Tip6Panel").GetComponent<cp::Image>()->enabled());
    EXPECT_FALSE(other.Shown("Tip6Text"));
}

TEST_F(SettingsTest, TipDrawIsUniformOverOneToEleven) {
    // Many visits: every number 1..11 is drawn, never 0 or 12.
    std::vector<int> seen(13, 0);
    // With a uniform draw, one given number is missed in all 200 visits with a chance of
    // (10/11)^200, about 5 in a billion, so a failure points to the draw and not to bad luck.
    for (int visit = 0; visit < 200; ++visit) {
        engine.scenes().LoadScene(kMenuScene);
        Frames(1);
        int t = S().TipNo;
        // Asserted before the number is used as an index into seen.
        ASSERT_GE(t, 1);
        ASSERT_LE(t, 11);
        ++seen[static_cast<size_t>(t)];
    }
    for (int t = 1; t <= 11; ++t) EXPECT_GT(seen[static_cast<size_t>(t)], 0) << t;
}

TEST_F(SettingsTest, CoveringPagesHideOffersAndBackToMenuRestoresThem) {
    Open();
    // The offers must be up at the start, or their return after each page would prove nothing.
    ASSERT_TRUE(Shown("FollowOfferButton"));
    ASSERT_TRUE(Shown("VideoOfferButton"));
    const char* covering[] = {"SettingsButton", "InfoButton",   "ShopButton",  "CareerButton",
                              "JoyrideButton",  "GarageButton", "GoalsButton", "StatsButton"};
    for (const char* page : covering) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(Press(page));
        Frames(1);
        // Banner is 1 while a page covers the menu and 0 on the menu itself; the offers follow it.
        EXPECT_EQ(S().Banner, 1);
        EXPECT_FALSE(Obj("FollowOfferButton").activeSelf());
        EXPECT_FALSE(Obj("VideoOfferButton").activeSelf());
        S().BackToMenu();
        Frames(1);
        EXPECT_EQ(S().Banner, 0);
        EXPECT_TRUE(Shown("FollowOfferButton"));
        EXPECT_TRUE(Shown("VideoOfferButton"));
    }
    // SettingsOff restores them too, with the tabs.
    Press("SettingsButton");
    // No frame has run since the press: the tabs go away at once.
    EXPECT_FALSE(Obj("CareerButton").activeSelf());
    Press("SettingsCloseButton");
    Frames(1);
    EXPECT_TRUE(Shown("FollowOfferButton"));
    EXPECT_TRUE(Shown("CareerButton"));
    EXPECT_FALSE(Shown("SettingsCanvasTitle"));
}

TEST_F(SettingsTest, ClaimedOffersNeverShowWhateverTheBanner) {
    prefs().SetInt(keys::IgGet, 1);
    prefs().SetInt(keys::Ad3500, 1);
    Open();
    // Banner 0 is the state in which unclaimed offers show, so both values are tried against the
    // claimed keys.
    for (int banner : {0, 1}) {
        S().Banner = banner;
        Frames(1);
        EXPECT_FALSE(Obj("FollowOfferButton").activeSelf());
        EXPECT_FALSE(Obj("VideoOfferButton").activeSelf());
    }
    S().BackToMenu();
    Frames(1);
    EXPECT_FALSE(Obj("FollowOfferButton").activeSelf());
    EXPECT_FALSE(Obj("VideoOfferButton").activeSelf());
}

TEST_F(SettingsTest, GiftFollowsTheCooldownEvenInTheGarage) {
    Open();
    Press("GarageButton");
    // The press alone doesn't light the icon; the next frame does.
    EXPECT_FALSE(Obj("GiftIcon").GetComponent<cp::Image>()->enabled());
    Frames(1);
    EXPECT_TRUE(Shown("GiftIcon"));
    EXPECT_TRUE(Shown("FreeCoinsButton"));
    // These two values together put the gift on cooldown, which must hide it while the garage is
    // still open.
    prefs().SetInt(keys::RadDone, 1);
    prefs().SetFloat(keys::Rad, 300.0f);
    Frames(1);
    EXPECT_FALSE(Obj("FreeCoinsButton").activeSelf());
    // Going back restores other parts of the menu, but must not bring the gift back during the
    // cooldown.
    S().BackToMenu();
    Frames(1);
    EXPECT_FALSE(Obj("FreeCoinsButton").activeSelf());
    EXPECT_FALSE(Obj("GiftIcon").GetComponent<cp::Image>()->enabled());
}

TEST_F(SettingsTest, GarageOpensTouchAreaAndBackButtonAndBackClosesThem) {
    Open();
    Press("GarageButton");
    EXPECT_TRUE(Obj("GarageTouchArea").activeSelf());
    EXPECT_TRUE(Shown("BackToMenuButton"));
    EXPECT_FALSE(Shown("MenuBackgroundImage"));
    EXPECT_FALSE(Shown("CareerButton"));
    // Nothing in the garage can take its back button away.
    EXPECT_FALSE(Press("SettingsButton"));
    EXPECT_FALSE(Press("ShopButton"));
    // Unlike the two buttons above, this one stays within reach in the garage, and pressing it
    // must leave the back button in place.
    EXPECT_TRUE(Press("FreeCoinsButton"));
    EXPECT_TRUE(Shown("BackToMenuButton"));
    Press("BackToMenuButton");
    EXPECT_FALSE(Obj("GarageTouchArea").activeSelf());
    EXPECT_FALSE(Shown("BackToMenuButton"));
    EXPECT_TRUE(Shown("MenuBackgroundImage"));
    EXPECT_TRUE(Shown("CareerButton"));
}

TEST_F(SettingsTest, ButtonsClickExceptTheWebAndGoalButtons) {
    Open();
    auto* click = Obj("ClickSound").GetComponent<cp::AudioSource>();
    int before = click->playCount();
    Press("StatsButton");
    EXPECT_EQ(click->playCount(), before + 1);
    S().BackToMenu();
    // Counted afresh, so that a sound played by BackToMenu is not charged to the buttons below.
    before = click->playCount();
    Press("GoalsButton");
    S().FB();
    S().INSTA();
    S().PrivacyPolicy();
    EXPECT_EQ(click->playCount(), before);
}

TEST_F(SettingsTest, WebButtonsOpenTheConfiguredAddresses) {
    engine.config().Set("url.facebook", "https://example.org/fb");
    Open();
    S().FB();
    S().INSTA();
    S().PrivacyPolicy();
    // Asserted because the lines below index the list.
    ASSERT_EQ(browser().opened.size(), 3u);
    EXPECT_EQ(browser().opened[0], "https://example.org/fb");
    // With a start position of 0, rfind can match only at the front, so a result of 0 means the
    // address begins with the prefix.
    EXPECT_EQ(browser().opened[1].rfind("https://", 0), 0u);  // the default, a web address
    EXPECT_EQ(browser().opened[2].rfind("https://", 0), 0u);
}

TEST_F(SettingsTest, StartButtonsLoadTheScenesTheyCarryBehindTheLoadingScreen) {
    Open();
    Press("CareerButton");
    Press("Stage1Button");
    EXPECT_FALSE(Press("Stage1StartButton"));  // hidden until a level is picked
    Press("S1L1Button");
    ASSERT_TRUE(Press("Stage1StartButton"));
    EXPECT_TRUE(Shown("LoadingCanvas") || Obj("LoadingCanvas").GetComponent<cp::Canvas>()->enabled());
    // Read before any frame runs, while the loader still stands at its start.
    EXPECT_EQ(TextOf("LoadText").text, "0%");
    Frames(3);
    EXPECT_EQ(engine.scenes().activeBuildIndex(), kCarParkScene);
    // Levels are stored from zero, so S1L1 is kept as 0.
    EXPECT_EQ(prefs().GetInt(keys::Level), 0);
}

TEST_F(SettingsTest, JoyridePlayButtonsCarryTheirScenes) {
    for (int choice = 1; choice <= 3; ++choice) {
        SCOPED_TRACE(choice);
        // Each round ends in a joyride scene, so the menu has to be opened again. That also resets
        // the joyride flag, and the check at the end of a round sees a value set in that round.
        Open();
        Press("JoyrideButton");
        Press("Joyride" + std::to_string(choice) + "Button");
        // The first play button carries no number: choice 1 gives JoyPlayButton, choice 2 gives
        // JoyPlay2Button.
        const std::string play = choice == 1 ? "JoyPlayButton" : "JoyPlay" + std::to_string(choice) + "Button";
        for (const char* other : {"JoyPlayButton", "JoyPlay2Button", "JoyPlay3Button"})
            EXPECT_EQ(Obj(other).activeSelf(), play == other) << other;
        ASSERT_TRUE(Press(play));
        Frames(3);
        EXPECT_EQ(engine.scenes().activeBuildIndex(), SceneOfJoyride(choice));
        EXPECT_EQ(prefs().GetInt(keys::Joyride), 1);
    }
}

TEST_F(SettingsTest, GoalsOpenedFromTheFreeCoinsPageTakeTheTapsInFront) {
    Open();
    ASSERT_TRUE(Press("ShopButton"));
    Frames(1);
    auto& ui = scene().System<cp::UiSystem>();
    // The button takes its own taps before the goals open, so the null expected below is the work
    // of the goals page.
    ASSERT_EQ(ui.TapTarget(Obj("CoinsGoalsButton")), &Obj("CoinsGoalsButton"));
    ASSERT_TRUE(Press("CoinsGoalsButton"));
    Frames(1);
    EXPECT_EQ(ui.TapTarget(Obj("GoalsBackButton")), &Obj("GoalsBackButton"));
    for (const char* covered : {"CoinsRateButton", "CoinsGoalsButton"})
        EXPECT_EQ(ui.TapTarget(Obj(covered)), nullptr) << covered << " still takes taps above the goals";
    ASSERT_TRUE(Press("GoalsBackButton"));
    Frames(1);
    // Back from the goals leads to the menu, not to the coins page they were opened from.
    EXPECT_TRUE(Shown("CareerButton"));
    EXPECT_FALSE(Shown("CoinsRateButton"));
}

TEST_F(SettingsTest, RateButtonsPayOncePerPlayerThenOnlyOpenThePage) {
    prefs().SetInt(keys::Coins, 100);
    Open();
    EXPECT_EQ(TextOf("RateButtonLabel").text, Settings::kRateOffer);
    Press("ShopButton");
    ASSERT_TRUE(Press("CoinsRateButton"));
    Frames(1);
    // The 100 coins from the start plus a reward of 3500.
    EXPECT_EQ(Coins(), 3600);
    EXPECT_EQ(TextOf("CoinsRateButtonLabel").text, Settings::kRateDone) << "the spent offer is no longer promised";
    EXPECT_EQ(TextOf("RateButtonLabel").text, Settings::kRateDone);
    S().BackToMenu();
    Press("InfoButton");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("RateButton"));
    Frames(1);
    EXPECT_EQ(Coins(), 3600);
    // One press on the coins page and three on the info page each open the page, while the coins
    // stay at 3600.
    EXPECT_EQ(browser().opened.size(), 4u);
    EXPECT_EQ(ads().calls.size(), 1u);
    // A later visit of the same player: still paid.
    engine.scenes().LoadScene(kMenuScene);
    Frames(1);
    Press("InfoButton");
    Press("RateButton");
    EXPECT_EQ(Coins(), 3600);
    EXPECT_EQ(TextOf("RateButtonLabel").text, Settings::kRateDone);
}

TEST_F(SettingsTest, EveryButtonAndLookedUpObjectHasAUniqueName) {
    Open();
    std::map<std::string, int> count;
    // All names are counted first, since a duplicate may stand later in the list than the button
    // it clashes with.
    for (auto& o : scene().objects()) ++count[o->name()];
    int buttons = 0;
    for (auto& o : scene().objects())
        if (o->GetComponent<cp::Button>() || o->GetComponent<cp::InputField>()) {
            ++buttons;
            EXPECT_EQ(count[o->name()], 1) << o->name();
        }
    // Keeps the loop from passing on a scene in which it found hardly any widgets.
    EXPECT_GT(buttons, 60);
    for (const char* looked :
         {"MetricsText", "InfoText", "InfoTextS2", "InfoTextBigC", "LoadText", "Qtext", "Vtext", "Coins", "Xptext",
          "Leveltext", "Power", "Torque", "Weight", "Fuel", "LevelFuel", "CostText", "Parkings(how many)"})
        EXPECT_EQ(count[looked], 1) << looked;
}

}  // namespace
}  // namespace carpark::test
