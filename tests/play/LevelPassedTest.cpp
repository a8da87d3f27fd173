/*
 * Drives the level completion screen through the stored keys it reads and checks what it shows,
 * stores and pays. A fixture loads a scene holding the screen and its widgets with bays still
 * left; Complete then writes the results of a level, sets the bays left to 0 and runs frames. The
 * screen awards stars and their coins in the first of those frames, counts the level's XP up one
 * per frame, and adds it to the lifetime totals at the end of the count or on leaving earlier. The
 * stored keys outlive a scene load while the widgets are built anew, so tests set keys before a
 * load whenever the screen reads them at start.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "PlayFixture.h"
#include "core/ConfigKeys.h"
#include "platform/services/Browser.h"
#include "play/LevelPassed.h"

namespace carpark::test {
namespace {

// These pointers belong to the loaded scene. The builder runs again on each load of that scene and
// overwrites them, so they must be read through the Panel and not kept across a reload.
struct Panel {
    LevelPassed* passed = nullptr;
    std::vector<cp::Image*> menu;
    cp::Text* xp = nullptr;
    cp::Text* stars = nullptr;
    cp::Image* star[3] = {};
    cp::GameObject* enjoy = nullptr;
};

/// The completion screen with the widgets it finds by name.
Panel BuildPanel(cp::Scene& s) {
    Panel p;
    p.passed = &s.CreateObject("Passed").AddComponent<LevelPassed>();
    p.menu = MakeImages(s, "PassedImage", 2);
    // The menu images and the prompt are handed over as fields, while the texts and stars are left
    // for the screen to find by their object names.
    p.passed->Menu = p.menu;
    p.xp = &MakeText(s, "TotalXP");
    p.stars = &MakeText(s, "TotalStars");
    for (int k = 0; k < 3; ++k) p.star[k] = &MakeImage(s, "Star" + std::to_string(k + 1));
    p.enjoy = p.passed->Enjoy = &s.CreateObject("Enjoy");
    return p;
}

struct Run {
    int level;
    int tleft;
    float health;
    int currXP = 0;
    float bar = -1.0f;  ///< bar points of the level; negative: the same as the XP (no wall hits)
};

/// Plays a level up to its last bay and lets the screen run for `frames` frames.
void Complete(PlayFixture& f, const Run& r, int frames) {
    // The results must all be stored before the first frame runs, since that frame finds no bays
    // left and rates the level at once.
    f.prefs().SetInt(keys::Tleft, r.tleft);
    f.prefs().SetFloat(keys::Health, r.health);
    f.prefs().SetInt(keys::CurrXP, r.currXP);
    f.prefs().SetFloat(keys::CurrXPbar, r.bar < 0.0f ? static_cast<float>(r.currXP) : r.bar);
    f.prefs().SetInt(keys::Parkleft, 0);
    f.Frames(frames);
}

struct PanelFixture : PlayFixture {
    Panel panel;
    explicit PanelFixture(int level) {
        // The keys come before Load because the screen reads the level as it starts. One bay left
        // keeps the level from completing during the load, and 1000 coins is the balance the
        // payouts are measured from.
        prefs().SetInt(keys::Level, level);
        prefs().SetInt(keys::Parkleft, 1);
        prefs().SetInt(keys::Coins, 1000);
        Load([this](cp::Scene& s) { panel = BuildPanel(s); });
    }
};

TEST(LevelPassedTest, StarsFromTimeLeftAndHealth) {
    struct Case {
        int tleft;
        float health;
        int stars;
    };
    // More than 100 time left is worth one star and health of at least 60 is worth two. The cases
    // sit on both edges: 100 earns nothing and 101 earns the star, 59.9 earns nothing and 60 earns
    // both.
    const Case cases[] = {{150, 80.0f, 3}, {100, 80.0f, 2}, {150, 59.9f, 1}, {100, 59.9f, 0},
                          {101, 60.0f, 3}, {0, 100.0f, 2},  {9999, 0.0f, 1}};
    for (const Case& c : cases) EXPECT_EQ(LevelPassed::StarsFor(c.tleft, c.health), c.stars) << c.tleft << " " << c.health;
}

TEST(LevelPassedTest, RatingIsStoredWhenItImprovesAndPaysOnce) {
    struct Case {
        int level;
        std::optional<cp::IntKey> key;
        int storedBefore;
        int tleft;
        float health;
        int starsShown, storedAfter, coinsAdded;
    };
    // A better rating pays 100 coins for each star of the new rating, not just for the difference:
    // going from 1 to 2 pays 200. A worse one leaves the stored value alone. Level 8 pays by the
    // stored best, so one star shown over a stored 3 still pays 300.
    const Case cases[] = {
        {2, keys::LStars[2], 0, 150, 80.0f, 3, 3, 300},
        {2, keys::LStars[2], 3, 150, 80.0f, 3, 3, 0},  // replaying a 3-star level with 3 stars
        {2, keys::LStars[2], 1, 100, 80.0f, 2, 2, 200},
        {2, keys::LStars[2], 0, 150, 59.9f, 1, 1, 100},
        {2, keys::LStars[2], 2, 100, 59.9f, 0, 2, 0},
        {0, keys::LStars[0], 2, 100, 70.0f, 2, 2, 0},
        {8, keys::LStars[8], 3, 150, 59.9f, 1, 3, 300},  // level 8 pays on every completion with a star
        {8, keys::LStars[8], 0, 150, 80.0f, 3, 3, 300},  // and only that
        {8, keys::LStars[8], 0, 100, 10.0f, 0, 0, 0},
        {9, keys::LStars[8], 1, 100, 80.0f, 2, 2, 200},  // stage 2 shares the key of level 8
        {13, keys::LStars[12], 0, 150, 80.0f, 3, 3, 300},
        {17, std::nullopt, 0, 150, 80.0f, 3, 0, 0},  // no star key: shown, not stored
    };
    for (const Case& c : cases) {
        // A new fixture for each case brings the coins back to 1000 and drops the ratings of the
        // case before.
        PanelFixture f(c.level);
        if (c.key) f.prefs().SetInt(*c.key, c.storedBefore);
        Complete(f, {c.level, c.tleft, c.health}, 30);  // the panel re-applies itself every frame
        SCOPED_TRACE("level " + std::to_string(c.level) + " stored " + std::to_string(c.storedBefore));
        // The stars light from the first up: a rating of 2 enables Star1 and Star2 and leaves
        // Star3 off.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(f.panel.star[k]->enabled(), k < c.starsShown) << "Star" << k + 1;
        if (c.key) {
            EXPECT_EQ(f.prefs().GetInt(*c.key), c.storedAfter);
        }
        EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1000 + c.coinsAdded);
        EXPECT_EQ(CountEnabled(f.panel.menu), 2);
        // While the panel is up the game stands still and is silent.
        EXPECT_EQ(f.timeScale(), 0.0f);
        EXPECT_EQ(f.volume(), 0.0f);
    }
}

TEST(LevelPassedTest, LevelEightPaysAgainOnTheNextCompletion) {
    PanelFixture f(8);
    f.prefs().SetInt(keys::LStars[8], 3);
    // Time alone earns one star here, yet the stored 3 sets the payment, so each completion adds
    // 300.
    Complete(f, {8, 150, 30.0f}, 5);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1300);
    // Replay: a fresh scene, a fresh completion.
    f.prefs().SetInt(keys::Parkleft, 1);
    // Bays left went back to 1 before this load; left at 0, the new scene would complete by
    // itself.
    f.engine.scenes().LoadScene(0);
    f.Frames(2);
    Complete(f, {8, 150, 30.0f}, 5);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1600);
    EXPECT_EQ(f.prefs().GetInt(keys::LStars[8]), 3);
}

TEST(LevelPassedTest, XpCountsUpOnePerFrameThenTheTotalsAreStoredOnce) {
    PanelFixture f(4);
    f.prefs().SetInt(keys::TotalXP, 1000);
    f.prefs().SetFloat(keys::TotalXPbar, 240.0f);
    f.prefs().SetInt(keys::PLevel, 6);
    f.prefs().SetInt(keys::LStars[4], 0);
    f.engine.scenes().LoadScene(0);  // the screen caches the lifetime totals when the level starts
    f.Frames(1);

    // Entry k holds the text after frame k + 1. The text is written before the counter goes up, so
    // the first frame shows 0 and the 74th shows 73 while XP already stands at 74.
    std::vector<std::string> shown;
    Complete(f, {4, 150, 80.0f, 75}, 1);
    shown.push_back(f.panel.xp->text);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1300);  // the 3-star award, at once
    for (int k = 0; k < 73; ++k) {
        f.Frames(1);
        shown.push_back(f.panel.xp->text);
    }
    // 74 frames: the counter stands at 74 and nothing is added yet.
    EXPECT_EQ(f.panel.passed->XP, 74);
    EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), 1000);
    EXPECT_EQ(f.prefs().GetInt(keys::PLevel), 6);
    // Frame 75 reaches the level's 75 XP and stores the totals. The bar goes from 240 to 315, a
    // level costs 250 of it, and 65 stay; the level-up adds 500 coins to the 300 for the stars.
    f.Frames(1);
    EXPECT_EQ(f.panel.passed->XP, 75);
    EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), 1075);
    EXPECT_EQ(f.prefs().GetFloat(keys::TotalXPbar), 65.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::PLevel), 7);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1800);  // star award and level-up bonus together

    // The panel stays up for 200 more frames, none of which may add the XP or the bonus again.
    f.Frames(200);
    EXPECT_EQ(f.panel.xp->text, "TOTAL XP : 75");
    EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), 1075);
    EXPECT_EQ(f.prefs().GetFloat(keys::TotalXPbar), 65.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::PLevel), 7);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1800);

    for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], "TOTAL XP : " + std::to_string(k));
    EXPECT_TRUE(f.panel.xp->enabled());
    EXPECT_TRUE(f.panel.stars->enabled());
}

TEST(LevelPassedTest, LeavingDuringTheCountUpStillAddsTheLevelsXpOnce) {
    // Three ways out cut the count short after 10 frames. AfterCountUp leaves once the totals are
    // stored, which shows that leaving does not add them a second time.
    enum class Exit { NextLevel, Replay, Menu, AfterCountUp };
    for (Exit exit : {Exit::NextLevel, Exit::Replay, Exit::Menu, Exit::AfterCountUp}) {
        SCOPED_TRACE(static_cast<int>(exit));
        PanelFixture f(5);
        f.engine.scenes().Register(7, "Menu", [](cp::Scene&) {});
        f.prefs().SetInt(keys::TotalXP, 1000);
        f.prefs().SetFloat(keys::TotalXPbar, 240.0f);
        f.prefs().SetInt(keys::PLevel, 6);
        f.engine.scenes().LoadScene(0);
        f.Frames(1);
        Complete(f, {5, 150, 80.0f, 75}, exit == Exit::AfterCountUp ? 100 : 10);
        // Nothing reaches the lifetime total while the count is still running.
        EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), exit == Exit::AfterCountUp ? 1075 : 1000);
        switch (exit) {
            case Exit::NextLevel: f.panel.passed->NextLevel(7); break;
            case Exit::Replay:  // the replay button drops "CurrXP" before it reloads
                // With the key already at 0, the 75 XP can only come from what the screen itself
                // kept of the level.
                f.prefs().SetInt(keys::CurrXP, 0);
                f.engine.scenes().LoadScene(0);
                break;
            case Exit::Menu:
            case Exit::AfterCountUp: f.engine.scenes().LoadScene(7); break;
        }
        // Bays must be left before the frames below make the switch, or a reloaded level would
        // count as completed and pay again.
        f.prefs().SetInt(keys::Parkleft, 5);
        f.Frames(2);
        EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), 1075);
        EXPECT_EQ(f.prefs().GetFloat(keys::TotalXPbar), 65.0f);
        EXPECT_EQ(f.prefs().GetInt(keys::PLevel), 7);
        EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1000 + 300 + 500);
    }
}

TEST(LevelPassedTest, ABalanceAtTheTopOfTheStoreStaysThereInsteadOfWrapping) {
    // A long-played (or edited) store near INT32_MAX: the rewards of a completion hold the coins
    // and the lifetime XP at the top rather than turning them negative.
    PanelFixture f(4);
    // The 300 coins for three stars alone would pass the top by 200, and 75 XP would pass it by
    // 65.
    f.prefs().SetInt(keys::Coins, INT32_MAX - 100);
    f.prefs().SetInt(keys::TotalXP, INT32_MAX - 10);
    f.prefs().SetFloat(keys::TotalXPbar, 490.0f);  // this completion also raises a level (+500 coins)
    f.prefs().SetInt(keys::LStars[4], 0);
    f.engine.scenes().LoadScene(0);
    f.Frames(1);
    Complete(f, {4, 150, 80.0f, 75}, 200);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), INT32_MAX);
    EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), INT32_MAX);
}

TEST(LevelPassedTest, ABarOfFiveHundredRaisesOneLevelAndLeavesTheRest) {
    PanelFixture f(4);
    f.prefs().SetFloat(keys::TotalXPbar, 470.0f);
    f.prefs().SetInt(keys::TotalXP, 600);
    f.prefs().SetInt(keys::PLevel, 2);
    f.engine.scenes().LoadScene(0);
    f.Frames(1);
    // Two bays and two wall hits: the hits cost XP, never bar points.
    Complete(f, {4, 50, 10.0f, 26, 30.0f}, 40);
    // The bar reaches 470 + 30 = 500, gives up 250 for one level and keeps 250. That rest would
    // pay for another level, but the frames after the count must not raise one. The run earns no
    // stars, so the 500 coins are the level-up bonus alone.
    EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), 626);
    EXPECT_EQ(f.prefs().GetInt(keys::PLevel), 3);
    EXPECT_EQ(f.prefs().GetFloat(keys::TotalXPbar), 250.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1500);
}

TEST(LevelPassedTest, NegativeLevelXpCountsNothing) {
    PanelFixture f(4);
    f.prefs().SetInt(keys::TotalXP, 500);
    f.engine.scenes().LoadScene(0);
    f.Frames(1);
    // A negative result is treated as 0, so it neither runs the counter nor takes anything off the
    // 500 already earned.
    Complete(f, {4, 150, 80.0f, -20}, 60);
    EXPECT_EQ(f.panel.xp->text, "TOTAL XP : 0");
    EXPECT_EQ(f.panel.passed->XP, 0);
    EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), 500);
}

TEST(LevelPassedTest, OnlyExactlyZeroBaysLeftCompletes) {
    // Covers a count below zero, bays still to park in, and a key that was never stored.
    for (std::optional<int> left : {std::optional<int>{-1}, std::optional<int>{2}, std::optional<int>{}}) {
        PlayFixture f;
        f.prefs().SetInt(keys::Level, 3);
        Panel p;
        f.Load([&](cp::Scene& s) { p = BuildPanel(s); });
        if (left) f.prefs().SetInt(keys::Parkleft, *left);  // missing: reads as 1
        // These results would earn three stars, so a missing rating can only be due to the bays
        // left.
        f.prefs().SetInt(keys::Tleft, 300);
        f.prefs().SetFloat(keys::Health, 100.0f);
        f.Frames(10);
        EXPECT_EQ(CountEnabled(p.menu), 0);
        EXPECT_FALSE(p.xp->enabled());
        EXPECT_EQ(p.passed->Win, left ? static_cast<float>(*left) : 1.0f);
        EXPECT_EQ(f.timeScale(), 1.0f);
        EXPECT_EQ(f.prefs().GetInt(keys::LStars[3]), 0);
    }
}

TEST(LevelPassedTest, MenuButtonDoesNotLeaveTheCompletionNorPayTwice) {
    PanelFixture f(1);
    Complete(f, {1, 150, 80.0f, 15}, 3);
    // The button hides the panel and restores time and sound at once, but bays left is still 0, so
    // the next frame puts the panel back. The stars were paid in the first frame and are not paid
    // again.
    f.panel.passed->MenuButton();
    EXPECT_EQ(CountEnabled(f.panel.menu), 0);
    EXPECT_FALSE(f.panel.xp->enabled());
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
    f.Frames(1);
    EXPECT_EQ(CountEnabled(f.panel.menu), 2);
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1300);
}

TEST(LevelPassedTest, RatingPromptOpensOnTheThirdLevelStartAndItsButtons) {
    // The engine takes ownership below; this plain pointer is kept to read the opened addresses
    // and is good only as long as the engine holds the browser.
    auto* browser = new cp::RecordingBrowser;
    PlayFixture f;
    f.engine.SetBrowser(std::unique_ptr<cp::Browser>(browser));
    f.prefs().SetInt(keys::Parkleft, 1);
    Panel p;
    f.Load([&](cp::Scene& s) { p = BuildPanel(s); });
    // Each level start adds one to the counter: 1 after this load, 2 after the reload. The
    // completion that follows finds the prompt due, opens it and sets the counter back to 0.
    EXPECT_EQ(f.prefs().GetInt(keys::AskEnjoy), 1);
    EXPECT_FALSE(p.enjoy->activeSelf());
    f.engine.scenes().LoadScene(0);
    f.Frames(1);
    EXPECT_EQ(f.prefs().GetInt(keys::AskEnjoy), 2);
    Complete(f, {1, 150, 80.0f}, 2);
    EXPECT_TRUE(p.enjoy->activeSelf());
    EXPECT_EQ(f.prefs().GetInt(keys::Enjoy), 2);
    EXPECT_EQ(f.prefs().GetInt(keys::AskEnjoy), 0);

    p.passed->NotYet();
    EXPECT_FALSE(p.enjoy->activeSelf());
    EXPECT_EQ(f.prefs().GetInt(keys::AskEnjoy), 0);

    p.passed->YesRate();
    EXPECT_EQ(f.prefs().GetInt(keys::AskEnjoy), 30);
    ASSERT_EQ(browser->opened.size(), 1u);
    EXPECT_EQ(browser->opened[0], cp::ConfigDefaultOf(config::kDefaults, config::kStoreUrl));  // none configured
    // The address is looked up at each press, so a value set after the scene loaded is used by the
    // next one.
    f.engine.config().Set(config::kStoreUrl, "https://store.test/carpark");
    p.passed->YesRate();
    ASSERT_EQ(browser->opened.size(), 2u);
    EXPECT_EQ(browser->opened[1], "https://store.test/carpark");

    // 30 is final: no further level start moves it.
    f.prefs().SetInt(keys::Parkleft, 1);
    for (int k = 0; k < 3; ++k) {
        f.engine.scenes().LoadScene(0);
        f.Frames(1);
    }
    EXPECT_EQ(f.prefs().GetInt(keys::AskEnjoy), 30);
    // Neither of the other two buttons may undo the 30 that a visit to the store left behind.
    p.passed->NotYet();
    p.passed->DontAsk();
    EXPECT_EQ(f.prefs().GetInt(keys::AskEnjoy), 30);
}

TEST(LevelPassedTest, NextLevelReloadsThisSceneWithTheNextLevelNumber) {
    PlayFixture f;
    f.engine.scenes().Register(5, "Menu", [](cp::Scene&) {});
    f.prefs().SetInt(keys::Level, 3);
    f.prefs().SetInt(keys::Parkleft, 1);
    Panel p;
    f.Load([&](cp::Scene& s) { p = BuildPanel(s); });
    cp::Scene* before = &f.scene();
    Complete(f, {3, 150, 80.0f}, 2);
    // The level number and the Next flag are stored during the call, but the scene is replaced
    // only in the next frame. That leaves room to set the new level's bays first. The scene loaded
    // is this one, index 0, not the index passed in.
    p.passed->NextLevel(5);
    EXPECT_EQ(f.prefs().GetInt(keys::Next), 1);
    EXPECT_EQ(f.prefs().GetInt(keys::Level), 4);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
    f.prefs().SetInt(keys::Parkleft, 5);  // the new level's bays
    f.Frames(1);
    EXPECT_NE(&f.scene(), before);
    EXPECT_EQ(f.scene().buildIndex(), 0);
    // The reload ran the builder again, so p now points at the new screen, which has read level 4
    // from the store.
    EXPECT_EQ(p.passed->CurrentLevel, 4);
    EXPECT_EQ(f.prefs().GetInt(keys::Next), 0);
}

TEST(LevelPassedTest, SceneRequestToAdvanceDoesTheSame) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 11);
    f.prefs().SetInt(keys::Parkleft, 1);
    Panel p;
    f.Load([&](cp::Scene& s) { p = BuildPanel(s); });
    cp::Scene* before = &f.scene();
    p.passed->z = 1;
    // The first frame stores level 12 and the second brings in the new scene. Bays left stays at
    // 1, so advancing this way needs no completion.
    f.Frames(1);
    EXPECT_EQ(f.prefs().GetInt(keys::Level), 12);
    EXPECT_EQ(p.passed->z, 0);
    f.Frames(1);
    EXPECT_NE(&f.scene(), before);
    EXPECT_EQ(p.passed->CurrentLevel, 12);
}

TEST(LevelPassedTest, FreeRoamHasNoPanelRatingXpOrPrompt) {
    PlayFixture f;
    f.prefs().SetInt(keys::Joyride, 1);
    f.prefs().SetInt(keys::Level, 2);
    f.prefs().SetInt(keys::AskEnjoy, 1);
    f.prefs().SetInt(keys::Coins, 1000);
    // Time is stopped beforehand so that the check for 1 below proves the screen sets it running
    // as it starts.
    f.engine.time().timeScale = 0.0f;
    Panel p;
    f.Load([&](cp::Scene& s) { p = BuildPanel(s); });
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(CountEnabled(p.menu), 0);
    EXPECT_FALSE(p.enjoy->activeSelf());
    // These results would bring three stars, 300 coins and 45 XP in a normal level. With Joyride
    // set none of it is shown, stored or paid, and the prompt counter stays at 1 even though a
    // level was started.
    Complete(f, {2, 150, 80.0f, 45}, 60);
    EXPECT_EQ(CountEnabled(p.menu), 0);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::AskEnjoy), 1);
    EXPECT_EQ(f.prefs().GetInt(keys::LStars[2]), 0);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1000);
    EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), 0);
    EXPECT_EQ(p.passed->XP, 0);
}

}  // namespace
}  // namespace carpark::test
