// Goal rewards, the follow and rate offers, the gift videos with their cool-down and the
// one-time video offer, on small scenes.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menu/AdRewardManager.h"
#include "menu/AdTimer.h"
#include "menu/Goals.h"
#include "menu/Settings.h"
#include "platform/engine/Log.h"

namespace carpark::test {
namespace {

// ---------------------------------------------------------------- goals

struct GoalsFixture : BareFixture {
    // The build lambda fills these members, but their initialisers run after the base constructor,
    // so they hold good values only once a first frame has run. Every test runs Frames(1) before
    // it touches them.
    Settings* settings = nullptr;
    Goals* goals = nullptr;
    // Same order as keys::Goal: ticks[2] belongs to the flag Goal[2] and to the member tick3.
    std::vector<cp::GameObject*> ticks;
    explicit GoalsFixture(const std::function<void(cp::Prefs&)>& before = {})
        : BareFixture([this](cp::Scene& s) {
              settings = &s.CreateObject("Menu").AddComponent<Settings>();
              goals = &s.CreateObject("GoalsPage").AddComponent<Goals>();
              // Addresses of the eight separate tick members, so that the loop can fill them by
              // index.
              cp::GameObject** slots[8] = {&goals->tick1, &goals->tick2, &goals->tick3, &goals->tick4,
                                           &goals->tick5, &goals->tick6, &goals->tick7, &goals->tick8};
              for (int i = 0; i < 8; ++i) {
                  auto& t = s.CreateObject("Tick" + std::to_string(i + 1));
                  *slots[i] = &t;
                  ticks.push_back(&t);
              }
          }) {
        // Runs after the engine and its store exist but before the first frame, so Goals already
        // finds these values when it starts.
        if (before) before(prefs());
    }
    // Reads the flags in goal order, so a whole row can be compared with the eight numbers of a
    // case.
    std::vector<int> Flags() {
        std::vector<int> f;
        for (auto k : keys::Goal) f.push_back(prefs().GetInt(k));
        return f;
    }
};

// The coins of a case are the expected gain, not the balance. The single-goal rows give the rates:
// 2000 for the fourth goal, 5000 for the fifth, 500 for the sixth and the seventh. 500 parkings
// reach two goals in the same frame, 500 + 3000 = 3500.
TEST(Goals, PaysEachReachedGoalOnceInOrderWithinOneFrame) {
    struct Case {
        const char* name;
        std::function<void(cp::Prefs&)> store;
        int coins;
        std::vector<int> flags;
    };
    const Case cases[] = {
        {"nothing reached", [](cp::Prefs&) {}, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"all nine stage 1 levels at three stars",
         [](cp::Prefs& p) {
             // Indices 0 to 8 are the ratings of levels 1 to 9. The ninth is shared with stage 2,
             // so the fourth goal is paid as well as the three of stage 1.
             for (int k = 0; k < 9; ++k) p.SetInt(keys::LStars[static_cast<size_t>(k)], 3);
         },
         10000,
         {1, 1, 1, 1, 0, 0, 0, 0}},
        {"stage 2 alone (shares L9Stars)",
         [](cp::Prefs& p) { p.SetInt(keys::LStars[8], 3); },
         2000,
         {0, 0, 0, 1, 0, 0, 0, 0}},
        {"stage 3 level 1", [](cp::Prefs& p) { p.SetInt(keys::LStars[9], 3); }, 5000, {0, 0, 0, 0, 1, 0, 0, 0}},
        {"first refuel", [](cp::Prefs& p) { p.SetInt(keys::Fref, 1); }, 500, {0, 0, 0, 0, 0, 1, 0, 0}},
        {"99 parkings", [](cp::Prefs& p) { p.SetInt(keys::Parktimes, 99); }, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"100 parkings", [](cp::Prefs& p) { p.SetInt(keys::Parktimes, 100); }, 500, {0, 0, 0, 0, 0, 0, 1, 0}},
        {"500 parkings on a first visit",
         [](cp::Prefs& p) { p.SetInt(keys::Parktimes, 500); },
         3500,
         {0, 0, 0, 0, 0, 0, 1, 1}},
        {"four stars is not three", [](cp::Prefs& p) { p.SetInt(keys::LStars[0], 4); }, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"goal already paid",
         [](cp::Prefs& p) {
             p.SetInt(keys::LStars[0], 3);
             // A flag of 1 means paid, so the reached goal adds nothing and the flag stays.
             p.SetInt(keys::Goal[0], 1);
         },
         0,
         {1, 0, 0, 0, 0, 0, 0, 0}},
        {"odd flag value blocks the goal",
         [](cp::Prefs& p) {
             p.SetInt(keys::Fref, 1);
             // A goal pays only while its flag is 0. The 2 is neither paid nor corrected, and the
             // expected row still holds it.
             p.SetInt(keys::Goal[5], 2);
         },
         0,
         {0, 0, 0, 0, 0, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoalsFixture f(c.store);
        // A balance other than 0 shows that rewards are added to it and do not replace it.
        f.prefs().SetInt(keys::Coins, 7);
        f.Frames(1);
        EXPECT_EQ(f.Coins(), 7 + c.coins);
        EXPECT_EQ(f.Flags(), c.flags);
        // The condition still holds in these frames, so only the flags keep the reward from being
        // paid again.
        f.Frames(5);
        EXPECT_EQ(f.Coins(), 7 + c.coins) << "paid once";
    }
}

TEST(Goals, LaterGoalSeesTheBalanceRaisedByEarlierOnes) {
    // A balance that starts negative proves the sum is read-modify-write in order, not one total.
    GoalsFixture f([](cp::Prefs& p) {
        p.SetInt(keys::LStars[0], 3);
        p.SetInt(keys::Fref, 1);
        p.SetInt(keys::Coins, -1000);
    });
    f.Frames(1);
    // The first level's goal pays 1000 and the first refuel 500, so the balance goes from -1000 to
    // 0 and ends at 500.
    EXPECT_EQ(f.Coins(), -1000 + 1000 + 500);
}

TEST(Goals, TicksFollowTheFlagsAndLeaveOddValuesAlone) {
    GoalsFixture f;
    f.Frames(1);
    for (auto* t : f.ticks) EXPECT_FALSE(t->activeSelf());
    f.prefs().SetInt(keys::Goal[2], 1);
    f.prefs().SetInt(keys::Goal[7], 5);
    // The first frame hid this tick. Showing it by hand makes a difference visible: a flag of 0
    // would hide it again, while 5 must not touch it.
    f.ticks[7]->SetActive(true);
    f.Frames(1);
    EXPECT_TRUE(f.ticks[2]->activeSelf());
    EXPECT_TRUE(f.ticks[7]->activeSelf()) << "a flag of 5 leaves the tick as it was";
    EXPECT_FALSE(f.ticks[0]->activeSelf());
}

// Each offer pays 3500 once. The second rate press still opens its page but pays nothing and shows
// no banner, hence three pages and only two ad calls.
TEST(Offers, FollowAndRatePayOpenTheirPagesAndShowTheBanner) {
    GoalsFixture f;
    f.Frames(1);
    f.settings->FollowIGget();
    EXPECT_EQ(f.Coins(), 3500);
    EXPECT_EQ(f.prefs().GetInt(keys::IgGet), 1);
    f.settings->RateGet();
    f.settings->RateGet();
    EXPECT_EQ(f.Coins(), 3500 + 3500) << "the rate reward is paid once";
    EXPECT_EQ(f.prefs().GetInt(keys::RateGet), 1);
    ASSERT_EQ(f.browser().opened.size(), 3u) << "every rate press opens the page";
    EXPECT_NE(f.browser().opened[0].find("instagram"), std::string::npos);
    EXPECT_NE(f.browser().opened[1].find("facebook"), std::string::npos);
    EXPECT_EQ(f.browser().opened[2], f.browser().opened[1]);
    ASSERT_EQ(f.ads().calls.size(), 2u) << "the banner goes with the reward";
    for (auto& c : f.ads().calls) {
        EXPECT_EQ(c.placement, "videoBanner");
        // The banner is shown without a callback, so its outcome cannot affect the reward.
        EXPECT_FALSE(c.wantsResult);
    }
}

// ---------------------------------------------------------------- rewarded videos

struct AdsFixture : BareFixture {
    // Set by the build lambda during the first frame, and dangling once another scene has replaced
    // this one.
    AdRewardManager* gift = nullptr;
    Settings* settings = nullptr;
    AdsFixture()
        : BareFixture([this](cp::Scene& s) {
              settings = &s.CreateObject("Menu").AddComponent<Settings>();
              gift = &s.CreateObject("AdRewards").AddComponent<AdRewardManager>();
          }) {}
    // Compares the level and the whole text, so any change to a message's wording has to be made
    // in the tests too.
    bool Logged(cp::LogLevel level, const std::string& text) {
        for (auto& l : engine.log().lines())
            if (l.level == level && l.text == text) return true;
        return false;
    }
};

// RewAD is the position in a pair of videos: the first finished one moves it from 0 to 1, the
// second back to 0. Each pays 500, and the second also sets RadDone to 1 and Rad to 600 seconds.
TEST(GiftAds, TwoFinishedVideosPayAndStartTheCooldown) {
    AdsFixture f;
    f.Frames(1);
    f.gift->ShowRewardedAd();
    ASSERT_EQ(f.ads().calls.size(), 1u);
    EXPECT_EQ(f.ads().calls[0].placement, "rewardedVideo");
    f.ads().Complete(cp::ShowResult::Finished);
    EXPECT_EQ(f.Coins(), 500);
    EXPECT_EQ(f.prefs().GetInt(keys::RewAD), 1);
    EXPECT_EQ(f.prefs().GetInt(keys::RadDone), 0);
    f.gift->ShowRewardedAd();
    f.ads().Complete(cp::ShowResult::Finished);
    EXPECT_EQ(f.Coins(), 1000);
    EXPECT_EQ(f.prefs().GetInt(keys::RewAD), 0);
    EXPECT_EQ(f.prefs().GetInt(keys::RadDone), 1);
    EXPECT_FLOAT_EQ(f.prefs().GetFloat(keys::Rad), 600.0f);
    EXPECT_TRUE(f.Logged(cp::LogLevel::Info, "The ad was successfully shown."));

    // The countdown takes one second of game time per step, and not while paused.
    f.Frames(60);
    EXPECT_FLOAT_EQ(f.prefs().GetFloat(keys::Rad), 599.0f);
    f.engine.time().timeScale = 0.0f;
    f.Frames(120);
    EXPECT_FLOAT_EQ(f.prefs().GetFloat(keys::Rad), 599.0f);
    f.engine.time().timeScale = 1.0f;
    f.Frames(60);
    EXPECT_FLOAT_EQ(f.prefs().GetFloat(keys::Rad), 598.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::RadDone), 1);

    // The end of the cool-down stops the routine and offers the gift again.
    f.prefs().SetFloat(keys::Rad, 1.0f);
    // One frame more than a second, enough for the last step to be taken.
    f.Frames(61);
    EXPECT_EQ(f.prefs().GetInt(keys::RadDone), 0);
    // Only the sign of the end value is fixed, so it is remembered and compared again after three
    // more seconds.
    const float atEnd = f.prefs().GetFloat(keys::Rad);
    EXPECT_LE(atEnd, 0.0f);
    f.Frames(180);
    EXPECT_FLOAT_EQ(f.prefs().GetFloat(keys::Rad), atEnd) << "the countdown stopped";
}

TEST(GiftAds, FailedAndSkippedVideosPayNothingAndKeepThePosition) {
    AdsFixture f;
    // Starts at the second video of the pair. As a skip and a failure both leave the position at
    // 1, the finished video at the end pays 500 and starts the cool-down at once.
    f.prefs().SetInt(keys::RewAD, 1);
    f.Frames(1);
    f.gift->ShowRewardedAd();
    f.ads().Complete(cp::ShowResult::Skipped);
    EXPECT_EQ(f.Coins(), 0);
    EXPECT_EQ(f.prefs().GetInt(keys::RewAD), 1);
    EXPECT_TRUE(f.Logged(cp::LogLevel::Info, "The ad was skipped before reaching the end."));
    f.gift->ShowRewardedAd();
    f.ads().Complete(cp::ShowResult::Failed);
    EXPECT_EQ(f.Coins(), 0);
    EXPECT_TRUE(f.Logged(cp::LogLevel::Error, "The ad failed to be shown."));
    f.gift->ShowRewardedAd();
    f.ads().Complete(cp::ShowResult::Finished);
    EXPECT_EQ(f.Coins(), 500);
    EXPECT_EQ(f.prefs().GetInt(keys::RadDone), 1);
}

TEST(GiftAds, NotReadyMeansNoShowAndOddPositionsPayNothing) {
    AdsFixture f;
    f.Frames(1);
    f.ads().ready = false;
    f.gift->ShowRewardedAd();
    f.settings->WatchAdGet();
    // Both offers ask for readiness first, and a press made while no video is ready is dropped
    // without a call.
    EXPECT_TRUE(f.ads().calls.empty());
    f.ads().ready = true;
    // Position 4 belongs to neither video of the pair. The video is still shown, but its result
    // pays nothing and leaves the position as it was.
    f.prefs().SetInt(keys::RewAD, 4);
    f.gift->ShowRewardedAd();
    f.ads().Complete(cp::ShowResult::Finished);
    EXPECT_EQ(f.Coins(), 0);
    EXPECT_EQ(f.prefs().GetInt(keys::RewAD), 4);
}

TEST(GiftAds, InterruptedCooldownResumesFromTheStore) {
    AdsFixture f;
    // Written before the first frame, as a store left by an earlier visit would be. Start-up must
    // go on from 300 and not begin again at 600.
    f.prefs().SetFloat(keys::Rad, 300.0f);
    f.prefs().SetInt(keys::RadDone, 1);
    f.Frames(1);
    f.Frames(60);
    EXPECT_FLOAT_EQ(f.prefs().GetFloat(keys::Rad), 299.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::RadDone), 1);
}

TEST(GiftAds, MenuVisitWithCooldownOverOffersTheGiftInTheFirstFrame) {
    AdsFixture f;
    // A level's AdTimer counts on below zero, so the menu can find a negative rest. It must clear
    // RadDone at start-up, without waiting for a one-second step.
    f.prefs().SetFloat(keys::Rad, -40.0f);
    f.prefs().SetInt(keys::RadDone, 1);
    f.Frames(1);
    EXPECT_EQ(f.prefs().GetInt(keys::RadDone), 0);
}

TEST(GiftAds, ResultArrivingAfterTheMenuIsGoneStillPays) {
    AdsFixture f;
    f.Frames(1);
    // Makes the gift video the second of its pair, so its result must also start the cool-down.
    f.prefs().SetInt(keys::RewAD, 1);
    f.gift->ShowRewardedAd();
    f.settings->WatchAdGet();
    // The player leaves the menu while the videos run.
    f.engine.scenes().Register(1, "Other", [](cp::Scene& s) { s.CreateObject("Nothing"); });
    f.engine.scenes().LoadScene(1);
    f.Frames(2);
    // The components that asked for the videos are gone with the menu, so the results may only
    // work on what outlives the scene, such as the store. Do not use gift or settings after the
    // load. The two results pay 500 + 3500 = 4000.
    f.ads().Complete(cp::ShowResult::Finished);
    f.ads().Complete(cp::ShowResult::Finished);
    EXPECT_EQ(f.Coins(), 500 + 3500);
    EXPECT_EQ(f.prefs().GetInt(keys::RadDone), 1);
    EXPECT_EQ(f.prefs().GetInt(keys::Ad3500), 1);
}

TEST(OneTimeVideo, PaysOnlyTheFirstFinishedVideo) {
    AdsFixture f;
    f.Frames(1);
    f.settings->WatchAdGet();
    f.ads().Complete(cp::ShowResult::Skipped);
    EXPECT_EQ(f.Coins(), 0);
    EXPECT_EQ(f.prefs().GetInt(keys::Ad3500), 0);
    f.settings->WatchAdGet();
    f.ads().Complete(cp::ShowResult::Finished);
    EXPECT_EQ(f.Coins(), 3500);
    EXPECT_EQ(f.prefs().GetInt(keys::Ad3500), 1);
    // The video can still be shown after the reward was paid; Ad3500 being 1 is what stops a
    // second payment.
    f.settings->WatchAdGet();
    f.ads().Complete(cp::ShowResult::Finished);
    EXPECT_EQ(f.Coins(), 3500);
    // Unknown result values do nothing, not even a log line.
    f.engine.log().Clear();
    f.settings->HandleADSResult(static_cast<cp::ShowResult>(7));
    EXPECT_TRUE(f.engine.log().lines().empty());
}

TEST(AdTimer, CountsDownUnlessStoppedAtExactlyZero) {
    struct Case {
        float rad;
        int radDone;
        float afterTwoSeconds;
    };
    const Case cases[] = {
        {-40.0f, 1, -42.0f},  // keeps counting below zero; only the menu clears RadDone
        {0.0f, 1, 0.0f},      // exactly 0.0 stops it
        {120.0f, 1, 118.0f},
        {120.0f, 0, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rad);
        BareFixture f([](cp::Scene& s) { s.CreateObject("Level").AddComponent<AdTimer>(); });
        // Set before the first frame, so the timer meets these values when it starts. The single
        // frame covers start-up and the 120 after it are the two seconds: 120 becomes 118, and -40
        // becomes -42.
        f.prefs().SetFloat(keys::Rad, c.rad);
        f.prefs().SetInt(keys::RadDone, c.radDone);
        f.Frames(1);
        f.Frames(120);
        EXPECT_FLOAT_EQ(f.prefs().GetFloat(keys::Rad), c.afterTwoSeconds);
        // The timer reads RadDone to decide whether to count but leaves it unchanged, even below
        // zero.
        EXPECT_EQ(f.prefs().GetInt(keys::RadDone), c.radDone);
    }
}

}  // namespace
}  // namespace carpark::test
