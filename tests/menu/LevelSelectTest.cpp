// Level select on the real menu scene: every unlock rule with its texts, the start buttons, the
// joyride choice and the star displays.
#include <gtest/gtest.h>

#include <functional>

#include "MenuFixture.h"
#include "menu/Settings.h"

namespace carpark::test {
namespace {

// Drives the built menu scene through button presses and compares what it shows with the values in
// the preference store. The fixture's helpers write star ratings into that store and read back the
// start buttons and info texts of the three stage pages. A table of unlock cases feeds one test
// that walks from the career page to a level button, and the other tests follow longer sequences.
// Ratings and XP that the menu reads as it starts have to be stored before Open().
struct LevelSelectTest : ::testing::Test, MenuFixture {
    Settings& S() { return Comp<Settings>(); }
    // k counts from 1, so Stars(1, v) fills LStars[0]. Slots and level numbers drift apart: S1L2
    // is level 1 but rated in slot 2, while S3L1 is level 10 and rated in slot 10, because levels
    // 8 and 9 share slot 9.
    void Stars(int k, int v) { prefs().SetInt(keys::LStars[static_cast<size_t>(k - 1)], v); }
    // Stages 1 and 2 are judged by the button's Image being enabled, stage 3 by its whole object
    // being active, so a single kind of check would not do for the three pages.
    bool StartOpen(int stage) {
        switch (stage) {
            case 1: return Obj("Stage1StartButton").GetComponent<cp::Image>()->enabled();
            case 2: return Obj("Stage2StartButton").GetComponent<cp::Image>()->enabled();
            default: return Obj("Stage3StartButton").activeSelf();
        }
    }
    std::string Info(int stage) { return TextOf(stage == 1 ? "InfoText" : stage == 2 ? "InfoTextS2" : "InfoTextBigC").text; }
};

// One press of one level button: the store it starts from and what the page must show afterwards.
struct Rule {
    std::string button;
    int stage;
    // The value expected in keys::Level after the press, counted from 0 through the stages: S1L1
    // is 0, S2L1 is 9, S3L1 is 10.
    int level;
    std::function<void(LevelSelectTest&)> setup;  // the store before the menu opens
    // Decides the padlock, the dimming and the start button together, so the three cannot
    // disagree.
    bool open;
    std::string text;
};

// Covers both sides of the thresholds, for example 599 XP locked and 600 XP open for S2L1.
std::vector<Rule> Rules() {
    auto none = [](LevelSelectTest&) {};
    // Slot 7 is stored as 0 to show that S1L8 and S1L9 open on the first six ratings alone.
    auto allSixAt3 = [](LevelSelectTest& t) {
        for (int k = 1; k <= 6; ++k) t.Stars(k, 3);
        t.Stars(7, 0);
    };
    // Fills six slots with 3, then lowers the sixth to 2: a single rating short of 3 must keep
    // S1L8 locked.
    auto fiveAt3 = [](LevelSelectTest& t) {
        for (int k = 1; k <= 6; ++k) t.Stars(k, 3);
        t.Stars(6, 2);
    };
    std::vector<Rule> r = {
        {"S1L1Button", 1, 0, none, true, "-1-INTRODUCTION LEVEL."},
        {"S1L2Button", 1, 1, none, false, "-2-SCORE AT LEAST A 1 STAR RATING AT THE PREVIOUS LEVEL."},
        {"S1L2Button", 1, 1, [](LevelSelectTest& t) { t.Stars(1, 0); }, false,
         "-2-SCORE AT LEAST A 1 STAR RATING AT THE PREVIOUS LEVEL."},
        {"S1L2Button", 1, 1, [](LevelSelectTest& t) { t.Stars(1, 1); }, true,
         "-2-IMPROVE YOUR PARKING SKILLS, EARN XP AND COINS!"},
        {"S1L7Button", 1, 6, [](LevelSelectTest& t) { t.Stars(6, 1); }, true,
         "-7-IMPROVE YOUR PARKING SKILLS, EARN XP AND COINS! DON'T MIND THE TRUCKS."},
        {"S1L7Button", 1, 6, none, false, "-7-SCORE AT LEAST A 1 STAR RATING AT THE PREVIOUS LEVEL."},
        {"S1L8Button", 1, 7, none, false, "-8-SCORE A 3 STAR RATING AT EVERY LEVEL OF THE STAGE"},
        {"S1L8Button", 1, 7, fiveAt3, false, "-8-SCORE A 3 STAR RATING AT EVERY LEVEL OF THE STAGE"},
        {"S1L8Button", 1, 7, allSixAt3, true, "-8-PARALLEL PARKING MADNESS!"},
        {"S1L9Button", 1, 8, none, false, "-SCORE A 3 STAR RATING AT EVERY LEVEL OF THE STAGE"},
        {"S1L9Button", 1, 8, allSixAt3, true, "-SHOW OFF YOUR PARKING SKILLS. GET LOTS OF XP AND COINS!"},
        {"S2L1Button", 2, 9, none, false, "-YOU NEED AT LEAST 600XP TO UNLOCK THIS LEVEL."},
        {"S2L1Button", 2, 9, [](LevelSelectTest& t) { t.prefs().SetInt(keys::TotalXP, 599); }, false,
         "-YOU NEED AT LEAST 600XP TO UNLOCK THIS LEVEL."},
        {"S2L1Button", 2, 9, [](LevelSelectTest& t) { t.prefs().SetInt(keys::TotalXP, 600); }, true,
         "-FIND ALL PARKING SPACES AND COMPLETE THE LEVEL. GOOD LUCK!"},
        {"S3L1Button", 3, 10, none, true, "-FOLLOW THE CHECKPOINTS!"},
        {"S3L2Button", 3, 11, [](LevelSelectTest& t) { t.Stars(10, 1); }, false,
         "-SCORE AT LEAST A 2 STAR RATING AT THE PREVIOUS LEVEL."},
        {"S3L2Button", 3, 11, [](LevelSelectTest& t) { t.Stars(10, 2); }, true, "-FOLLOW THE CHECKPOINTS!"},
        {"S3L7Button", 3, 16, [](LevelSelectTest& t) { t.Stars(15, 2); }, true, "-FOLLOW THE CHECKPOINTS!"},
    };
    // Stage 1 levels 2..7 and stage 3 levels 2..7 for a fresh player: each locked with its text.
    for (int n = 3; n <= 6; ++n)
        r.push_back({"S1L" + std::to_string(n) + "Button", 1, n - 1, none, false,
                     "-" + std::to_string(n) + "-SCORE AT LEAST A 1 STAR RATING AT THE PREVIOUS LEVEL."});
    // S3L3 to S3L7 store levels 12 to 16, hence 9 + k.
    for (int k = 3; k <= 7; ++k)
        r.push_back({"S3L" + std::to_string(k) + "Button", 3, 9 + k, none, false,
                     "-SCORE AT LEAST A 2 STAR RATING AT THE PREVIOUS LEVEL."});
    return r;
}

TEST_F(LevelSelectTest, EveryRuleWritesTheLevelThenShowsItsTextAndStartButton) {
    for (const Rule& rule : Rules()) {
        SCOPED_TRACE(rule.button + (rule.open ? " open" : " locked"));
        // No rule expects -1, so a match after the press proves that the press itself wrote the
        // level.
        MenuFixture::prefs().SetInt(keys::Level, -1);
        rule.setup(*this);
        Open();
        ASSERT_TRUE(Press("CareerButton"));
        ASSERT_TRUE(Press("Stage" + std::to_string(rule.stage) + "Button"));
        // Checked before a level is pressed, even for open ones, so the later start button check
        // can only pass through the press.
        EXPECT_FALSE(StartOpen(rule.stage)) << "a freshly opened stage page shows no start button";
        // A locked level looks locked before it is tapped: its padlock up, the button dimmed.
        EXPECT_EQ(Shown(rule.button + "Lock"), !rule.open);
        const cp::Color look = Obj(rule.button).GetComponent<cp::Image>()->color;
        // S1L1 is open without any rating, which makes it the reference for an undimmed button.
        const cp::Color open = Obj("S1L1Button").GetComponent<cp::Image>()->color;
        // Compares brightness as r + g + b, with 0.05 of slack for small differences. When the
        // rule is S1L1 itself both sums are equal, the comparison is false, and that matches an
        // open level.
        EXPECT_EQ(look.r + look.g + look.b < open.r + open.g + open.b - 0.05f, !rule.open);
        ASSERT_TRUE(Press(rule.button));
        // Holds for locked levels too: the press stores the level and only the start button is
        // withheld.
        EXPECT_EQ(prefs().GetInt(keys::Level), rule.level);
        EXPECT_EQ(Info(rule.stage), rule.text);
        EXPECT_EQ(StartOpen(rule.stage), rule.open);
        // Fresh store for the next case.
        engine.SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
    }
}

TEST_F(LevelSelectTest, OpenLevelAfterALockedOneShowsTheStartButtonAgain) {
    Open();
    Press("CareerButton");
    Press("Stage1Button");
    // Locked here because the store holds no rating for S1L4.
    Press("S1L5Button");
    EXPECT_FALSE(StartOpen(1));
    Press("S1L1Button");
    EXPECT_TRUE(StartOpen(1));
    Frames(1);  // the label follows its button's image in the same frame's late pass
    EXPECT_TRUE(Shown("Stage1StartButtonLabel"));
    EXPECT_EQ(prefs().GetInt(keys::Level), 0);
    Press("S1L9Button");
    Frames(1);
    EXPECT_FALSE(StartOpen(1));
    EXPECT_FALSE(Shown("Stage1StartButtonLabel"));
    EXPECT_EQ(prefs().GetInt(keys::Level), 8);
    // Reopening the page hides the button again.
    Press("S1L1Button");
    S().OpenStage1();
    EXPECT_FALSE(StartOpen(1));
}

TEST_F(LevelSelectTest, JoyrideAfterLevel12KeepsTheLevelAndCareerPagesClearTheFlag) {
    Open();
    Press("CareerButton");
    Press("Stage3Button");
    // Slot 11 belongs to S3L2, the level before S3L3.
    Stars(11, 2);
    Press("S3L3Button");
    // Stops the test here if 12 was not stored, since the later check that joyride keeps the level
    // would then mean nothing.
    ASSERT_EQ(prefs().GetInt(keys::Level), 12);
    S().BackToMenu();
    Press("JoyrideButton");
    EXPECT_EQ(prefs().GetInt(keys::Joyride), 0) << "opening the joyride page sets no flag";
    Press("Joyride2Button");
    EXPECT_EQ(prefs().GetInt(keys::Level), 12);
    EXPECT_EQ(prefs().GetInt(keys::Joyride), 1);
    // BackToMenu comes last so that the play button check after the loop sees its result.
    for (auto op : {&Settings::OpenCareer, &Settings::OpenStage1, &Settings::OpenStage2, &Settings::OpenStage3,
                    &Settings::BackToMenu}) {
        // Raised again on each round, otherwise the first call would clear it and the remaining
        // ones would pass without doing anything.
        prefs().SetInt(keys::Joyride, 1);
        (S().*op)();
        EXPECT_EQ(prefs().GetInt(keys::Joyride), 0);
    }
    // BackToMenu also puts the play buttons away.
    EXPECT_FALSE(Obj("JoyPlay2Button").activeSelf());
}

TEST_F(LevelSelectTest, StarDisplaysShowStoredRatings) {
    Stars(1, 3);
    Stars(2, 1);
    Stars(3, 7);  // out of range: left as the scene built it (hidden)
    Stars(9, 2);  // shared by stage 1 level 9 and stage 2
    Stars(10, 2);
    Stars(16, 3);
    Open();
    // Works for the stars of stages 1 and 2, which switch their Image; stage 3 stars are checked
    // below by activeSelf.
    auto img = [&](const std::string& n) { return Obj(n).GetComponent<cp::Image>()->enabled(); };
    EXPECT_TRUE(img("S1L1Star1"));
    EXPECT_TRUE(img("S1L1Star2"));
    EXPECT_TRUE(img("S1L1Star3"));
    EXPECT_TRUE(img("S1L2Star1"));
    EXPECT_FALSE(img("S1L2Star2"));
    // The stored 7 is not cut down to 3 stars: not even the first one lights.
    EXPECT_FALSE(img("S1L3Star1"));
    EXPECT_TRUE(img("S1L9Star2"));
    EXPECT_FALSE(img("S1L9Star3"));
    EXPECT_TRUE(img("S2L1Star1"));
    EXPECT_TRUE(img("S2L1Star2"));
    EXPECT_FALSE(img("S2L1Star3"));
    EXPECT_TRUE(Obj("S3L1Star2").activeSelf());
    EXPECT_FALSE(Obj("S3L1Star3").activeSelf());
    EXPECT_TRUE(Obj("S3L7Star3").activeSelf());
    EXPECT_FALSE(Obj("S3L2Star1").activeSelf());

    // Stage 2's display follows the store every frame; stage 1's was read at start.
    Stars(9, 3);
    // Slot 9 went from 2 to 3, and one frame is enough for stage 2 to light its third star while
    // S1L9 stays at two.
    Frames(1);
    EXPECT_TRUE(img("S2L1Star3"));
    EXPECT_FALSE(img("S1L9Star3"));
}

}  // namespace
}  // namespace carpark::test
