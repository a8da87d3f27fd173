// The player-level display and its leaderboard calls.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menu/PlayerLevel.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"

namespace carpark::test {
namespace {

// Checks how the player-level component turns stored XP into two texts and a bar, and when it
// calls the leaderboard. Each test builds a bare scene, writes the store, runs a step and reads
// the display or the recorded calls back. The first Step is also the component's start-up, which
// submits the total once and subscribes to the leaderboard's init event, so later counts start
// from there.
struct LevelFixture : BareFixture {
    // These initialisers run after the base constructor returns and would wipe anything the build
    // lambda had stored by then. Use the pointers only after the first Step, as the tests do.
    PlayerLevel* level = nullptr;
    cp::Image* bar = nullptr;
    LevelFixture()
        : BareFixture([this](cp::Scene& s) {
              s.CreateObject("Xptext").AddComponent<cp::Text>();
              s.CreateObject("Leveltext").AddComponent<cp::Text>();
              auto& b = s.CreateObject("Bar");
              bar = &b.AddComponent<cp::Image>();
              // A start value that no case expects, so a bar at 0 proves the component wrote it.
              bar->fillAmount = 0.77f;
              level = &s.CreateObject("PlayerLevel").AddComponent<PlayerLevel>();
              level->LVLBar = bar;
          }) {}
    void Step() { engine.Frame(0.02f); }
};

TEST(PlayerLevel, FreshInstallShowsZeroAndSubmitsZero) {
    LevelFixture f;
    f.Step();
    EXPECT_EQ(f.TextOf("Xptext").text, "0 XP");
    EXPECT_EQ(f.TextOf("Leveltext").text, "LEVEL 0");
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 0.0f);
    // A total of 0 is submitted too; start-up does not skip it.
    ASSERT_EQ(f.board().submissions.size(), 1u);
    EXPECT_EQ(f.board().submissions[0].board, "HighScore");
    EXPECT_EQ(f.board().submissions[0].score, 0);
    EXPECT_EQ(f.board().initialiseCalls, 1);
    EXPECT_FALSE(f.board().lastCloudSave);
    EXPECT_TRUE(f.board().lastAutoSignIn);
    EXPECT_TRUE(f.board().lastAutoLoad);
}

// One level is 250 bar points: 125 / 250 = 0.5 and 20 / 250 = 0.08. 600 is held at a full bar and
// -5 at an empty one.
TEST(PlayerLevel, BarIsTheClampedShareOfOneLevel) {
    struct Case {
        float bar;
        float fill;
    };
    for (const Case& c :
         {Case{125.0f, 0.5f}, Case{600.0f, 1.0f}, Case{250.0f, 1.0f}, Case{-5.0f, 0.0f}, Case{20.0f, 0.08f}}) {
        LevelFixture f;
        f.prefs().SetFloat(keys::TotalXPbar, c.bar);
        f.Step();
        EXPECT_FLOAT_EQ(f.bar->fillAmount, c.fill) << c.bar;
        EXPECT_GE(f.level->LVL, 0.0f);
        EXPECT_LE(f.level->LVL, PlayerLevel::MAX_LVL);
    }
}

TEST(PlayerLevel, ShowsWhatACompletionLeftInTheStore) {
    // 240 bar points plus a level worth 30: one level up, 500 coins, 20 points left (the
    // completion screen writes these; the display shows them at the next step).
    LevelFixture f;
    f.prefs().SetInt(keys::TotalXP, 270);
    f.prefs().SetFloat(keys::TotalXPbar, 240.0f);
    f.Step();
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 240.0f / 250.0f);
    // 270 + 30 = 300 XP in total, and 240 + 30 - 250 = 20 points on the bar, which is 0.08 of a
    // level.
    f.prefs().SetInt(keys::TotalXP, 300);
    f.prefs().SetInt(keys::PLevel, 1);
    f.prefs().SetFloat(keys::TotalXPbar, 20.0f);
    f.Step();
    EXPECT_EQ(f.TextOf("Xptext").text, "300 XP");
    EXPECT_EQ(f.TextOf("Leveltext").text, "LEVEL 1");
    EXPECT_FLOAT_EQ(f.bar->fillAmount, 0.08f);
}

TEST(PlayerLevel, CloudInitLogsOnceAndUnsubscribes) {
    LevelFixture f;
    f.Step();
    ASSERT_EQ(f.board().subscriberCount(), 1u);
    f.board().FireInitComplete();
    EXPECT_EQ(f.board().subscriberCount(), 0u);
    // The second event finds no subscriber, so the count below stays at one line.
    f.board().FireInitComplete();
    int lines = 0;
    // The match is on the word "initialised" at Info level, so a reworded message must keep it.
    for (auto& l : f.engine.log().lines())
        if (l.level == cp::LogLevel::Info && l.text.find("initialised") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST(PlayerLevel, LeavingTheSceneBeforeInitDropsTheSubscription) {
    LevelFixture f;
    f.Step();
    f.engine.scenes().Register(1, "Other", [](cp::Scene&) {});
    f.engine.scenes().LoadScene(1);
    // The new scene takes over during this step, and the subscription has to go with the old one.
    f.Step();
    EXPECT_EQ(f.board().subscriberCount(), 0u);
    f.board().FireInitComplete();  // would reach a dead component if still subscribed
}

TEST(PlayerLevel, LeaderboardButtonSubmitsTheCurrentTotalAndShowsTheBoard) {
    LevelFixture f;
    f.Step();
    f.prefs().SetInt(keys::TotalXP, 645);
    f.level->OpenLeaderB();
    // Entry 0 is the start-up submission. No frame runs between the store write and the press, so
    // 645 must be read from the store at the press.
    ASSERT_EQ(f.board().submissions.size(), 2u);
    EXPECT_EQ(f.board().submissions[1].score, 645);
    EXPECT_EQ(f.board().shows, 1);
}

}  // namespace
}  // namespace carpark::test
