/*
 * Checks which objects of a level are shown for a stored level number, free-roam flag and progress
 * counter. The tests fill the store, build a car park, a city route or a panel, and let Load run
 * start-up. They then change the counter or call a handler and run frames, because visibility is
 * worked out again from the store as the game runs. The Visible helpers turn the active objects
 * into bay or checkpoint numbers for comparison.
 */
#include <gtest/gtest.h>

#include <set>

#include "CarParkFixture.h"
#include "platform/physics/Physics.h"
#include "play/B1.h"
#include "play/B2.h"
#include "play/B3.h"
#include "play/B4.h"
#include "play/BigCityLevels.h"
#include "play/CheckpointLevel.h"
#include "play/InstructionsCheckpoints.h"
#include "play/JoyRide.h"
#include "play/Parkingspot.h"
#include "play/StageOne.h"

namespace carpark::test {
namespace {

// ---------------------------------------------------------------- stage 1

TEST(StageOneTest, EveryLevelRevealsItsBaysInOrderFromTheCounter) {
    // The outer index is the level and the inner lists are bay numbers in the order they appear.
    // On level 1, bay 6 is there from the start, and a counter of 1 adds order[1], which is bay 7.
    const std::vector<std::vector<int>> orders = {
        {1, 2},
        {6, 7, 3, 4, 5},
        {9, 10, 8, 15},
        {11, 12, 13, 14, 16},
        {17, 20, 21, 19, 18},
        {22, 23, 24, 25, 26, 27, 28},
        {30, 29, 35, 31, 34, 33, 36, 32},
        {9, 8, 7, 15, 19, 18, 20, 21, 22, 23, 24, 28, 29, 30, 35},
    };
    for (int level = 0; level < static_cast<int>(orders.size()); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto& order = orders[static_cast<size_t>(level)];
        PlayFixture f;
        f.prefs().SetInt(keys::Level, level);
        CarPark c;
        f.Load([&](cp::Scene& s) { c = BuildCarPark(s); });
        EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), static_cast<int>(order.size()));
        EXPECT_EQ(c.Visible(), std::set<int>{order[0]});
        std::set<int> expected{order[0]};
        // The counter climbs by one with a frame in between because each value reveals just the
        // bay at that index. A jump would leave gaps: on level 7, going straight to 6 shows bays 9
        // and 20 and none of those between.
        for (size_t k = 1; k < order.size(); ++k) {
            f.prefs().SetInt(keys::NextP, static_cast<int>(k));
            f.Frames(1);
            expected.insert(order[k]);  // earlier bays stay shown
            EXPECT_EQ(c.Visible(), expected) << "after " << k << " bays";
        }
        // The counter is now one past the last index, as it is once the whole level is parked; it
        // must neither reveal another bay nor hide the ones shown.
        f.prefs().SetInt(keys::NextP, static_cast<int>(order.size()));
        f.Frames(1);
        EXPECT_EQ(c.Visible(), expected);
        // Back at 0 (a level start) only the first is shown again.
        f.prefs().SetInt(keys::NextP, 0);
        f.Frames(1);
        EXPECT_EQ(c.Visible(), std::set<int>{order[0]});
    }
}

TEST(StageOneTest, LevelEightShowsAllBaysAtOnce) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 8);
    CarPark c;
    f.Load([&](cp::Scene& s) { c = BuildCarPark(s); });
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 36);
    // Hidden by hand so that the count of 36 below proves the frame shows it again, whatever the
    // progress counter says.
    c.bays[17]->SetActive(false);
    f.prefs().SetInt(keys::NextP, 20);
    f.Frames(1);
    EXPECT_EQ(c.Visible().size(), 36u);
}

TEST(StageOneTest, TheTutorialOverlayIsHiddenEveryFrameExceptInLevelZero) {
    for (int level : {0, 1, 8, 9, 12}) {
        PlayFixture f;
        f.prefs().SetInt(keys::Level, level);
        // A marker value. From level 9 on it must survive, which shows that the stage 1 code left
        // the number of bays alone.
        f.prefs().SetInt(keys::Parkleft, 77);
        CarPark c;
        f.Load([&](cp::Scene& s) { c = BuildCarPark(s); });
        c.tutorial->SetActive(true);
        f.Frames(1);
        EXPECT_EQ(c.tutorial->activeSelf(), level == 0) << "level " << level;
        if (level >= 9) {
            EXPECT_EQ(c.Visible().size(), 36u);  // not a stage 1 level: no sequencing
            EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 77);
        }
    }
}

TEST(StageOneTest, AMissingBayOfTheLevelIsLoggedOnceAndNothingBreaks) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 1);
    CarPark c;
    f.Load([&](cp::Scene& s) {
        c = BuildCarPark(s);
        // Emptied after the build but before start-up. Level 1 needs this bay second, so the gap
        // lies inside its own list.
        c.stage->P7 = nullptr;
    });
    // Enough frames for a message repeated per frame to show up as far more than one log line.
    f.Frames(30);
    int errors = 0;
    for (auto& line : f.engine.log().lines()) errors += line.text.find("P7") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(c.bays[1]->activeSelf());  // bays of other levels are still hidden
}

TEST(StageOneTest, ParkingABayRevealsTheNextInTheFollowingFrame) {
    // Level 1 with real bays: P6 first, then P7, with P6 left visible.
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 1);
    CarPark c;
    f.Load([&](cp::Scene& s) { c = BuildCarPark(s, /*realBays=*/true); });
    EXPECT_EQ(c.Visible(), std::set<int>{6});
    auto park = [&](int n) {
        c.Cover(n);
        // Three frames hold at least two fixed steps. The bay completes in a fixed step and raises
        // the counter, and the stage reads that counter in its per-frame update, so the next bay
        // is visible by the time this returns.
        f.Frames(3);
    };
    park(6);
    EXPECT_EQ(c.Visible(), (std::set<int>{6, 7}));
    // The order has to follow the level's list, since a bay that is still hidden cannot be
    // completed. With bay 6 that makes five bays, hence 5 x 15 = 75 XP.
    for (int n : {7, 3, 4, 5}) park(n);
    EXPECT_EQ(c.Visible(), (std::set<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 0);
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 75);
}

// ---------------------------------------------------------------- stage 3

struct City {
    BigCityLevels* route = nullptr;
    std::vector<cp::GameObject*> points;
    std::vector<CheckpointLevel*> triggers;
    cp::BoxCollider* car = nullptr;

    std::vector<int> Visible() const {
        std::vector<int> out;
        for (size_t k = 0; k < points.size(); ++k)
            if (points[k]->activeSelf()) out.push_back(static_cast<int>(k));
        return out;
    }
};

City BuildCity(cp::Scene& s) {
    City c;
    c.route = &s.CreateObject("Route").AddComponent<BigCityLevels>();
    for (int k = 0; k < BigCityLevels::kRouteLength; ++k) {
        auto& o = s.CreateObject("Checkpoint" + std::to_string(k));
        c.triggers.push_back(&o.AddComponent<CheckpointLevel>());
        c.points.push_back(&o);
        // Slot and object share the same index, so the numbers from Visible are route positions.
        // Writing by index relies on the route already having kRouteLength slots.
        c.route->Checkpoints[static_cast<size_t>(k)] = &o;
    }
    c.car = &s.CreateObject("car").AddComponent<cp::BoxCollider>();
    return c;
}

TEST(BigCityLevelsTest, LevelTwelveShowsOnlyItsCurrentCheckpoint) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 12);
    f.prefs().SetInt(keys::BigCityCheckpoint, 40);  // left over from another level
    City c;
    f.Load([&](cp::Scene& s) { c = BuildCity(s); });
    EXPECT_EQ(f.prefs().GetInt(keys::BigCityCheckpoint), 12);
    // The route updates in the fixed step. A single 1/60 s frame may hold no 0.02 s step, while
    // two frames, 0.033 s, hold at least one.
    f.Frames(2);
    EXPECT_EQ(c.Visible(), std::vector<int>{12});

    c.triggers[12]->OnTriggerEnter(*c.car);
    EXPECT_EQ(f.prefs().GetInt(keys::BigCityCheckpoint), 13);
    f.Frames(2);
    EXPECT_EQ(c.Visible(), std::vector<int>{13});

    // The end of the route: nothing left to show.
    f.prefs().SetInt(keys::BigCityCheckpoint, 141);
    f.Frames(2);
    EXPECT_TRUE(c.Visible().empty());
}

TEST(BigCityLevelsTest, EachCityLevelStartsAtItsOwnCheckpoint) {
    const std::pair<int, int> table[] = {{10, 0}, {11, 2}, {12, 12}, {13, 31}, {14, 52}, {15, 81}, {16, 101}};
    for (auto [level, first] : table) {
        PlayFixture f;
        f.prefs().SetInt(keys::Level, level);
        City c;
        f.Load([&](cp::Scene& s) { c = BuildCity(s); });
        f.Frames(2);
        EXPECT_EQ(c.Visible(), std::vector<int>{first}) << "level " << level;
    }
}

TEST(BigCityLevelsTest, FreeRoamHidesTheWholeRoute) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 12);
    f.prefs().SetInt(keys::Joyride, 1);
    // Must still be 7 at the end: in free roam start-up does not move the counter to level 12's
    // own first checkpoint.
    f.prefs().SetInt(keys::BigCityCheckpoint, 7);
    City c;
    f.Load([&](cp::Scene& s) { c = BuildCity(s); });
    f.Frames(5);
    EXPECT_TRUE(c.Visible().empty());
    EXPECT_EQ(f.prefs().GetInt(keys::BigCityCheckpoint), 7);
}

TEST(BigCityLevelsTest, ARouteShorterThanCountIsLoggedNotOverrun) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 16);
    City c;
    f.Load([&](cp::Scene& s) {
        c = BuildCity(s);
        // Leaves slots 0 to 109. Level 16 starts at 101, which is still wired and shown, 102 is
        // wired and hidden, and 120 keeps the active state it was created with.
        c.route->Checkpoints.resize(110);
    });
    f.Frames(2);
    EXPECT_TRUE(c.points[101]->activeSelf());
    EXPECT_FALSE(c.points[102]->activeSelf());
    EXPECT_TRUE(c.points[120]->activeSelf());  // beyond the wired slots: left alone
    EXPECT_TRUE(f.engine.log().Contains("fewer checkpoint slots"));
}

// ---------------------------------------------------------------- panels

TEST(InstructionsCheckpointsTest, ShownAtEveryStartOfTheFirstCityLevelUntilDeclined) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 10);
    cp::GameObject* block = nullptr;
    InstructionsCheckpoints* ic = nullptr;
    f.Load([&](cp::Scene& s) {
        ic = &s.CreateObject("Instructions").AddComponent<InstructionsCheckpoints>();
        block = ic->InstructionsBlock = &s.CreateObject("Block");
        // Starts hidden, so that seeing it after Load proves that start-up switched it on.
        block->SetActive(false);
    });
    EXPECT_TRUE(block->activeSelf());
    ic->OK();
    EXPECT_FALSE(block->activeSelf());
    // Reloading runs the build function again, which points block and ic at the new scene's
    // objects. Using the old pointers after this would be wrong.
    f.engine.scenes().LoadScene(0);
    f.Frames(1);
    EXPECT_TRUE(block->activeSelf());
    ic->DontShowAgain();
    EXPECT_FALSE(block->activeSelf());
    EXPECT_EQ(f.prefs().GetInt(keys::Instructions), 1);
    f.engine.scenes().LoadScene(0);
    f.Frames(1);
    EXPECT_FALSE(block->activeSelf());

    // Other levels and free roam never show it.
    f.prefs().SetInt(keys::Instructions, 0);
    // The stored refusal was cleared above, so the panel can stay hidden here only because of the
    // level (11) or free roam (level 10 with the flag set).
    for (auto [level, joyride] : {std::pair{11, 0}, std::pair{10, 1}}) {
        f.prefs().SetInt(keys::Level, level);
        f.prefs().SetInt(keys::Joyride, joyride);
        f.engine.scenes().LoadScene(0);
        f.Frames(1);
        EXPECT_FALSE(block->activeSelf()) << level << " " << joyride;
    }
}

TEST(JoyRideTest, FreeRoamHidesTheTaskObjectsAndCareerShowsThem) {
    PlayFixture f;
    f.prefs().SetInt(keys::Joyride, 1);
    JoyRide* j = nullptr;
    f.Load([&](cp::Scene& s) {
        j = &s.CreateObject("JoyRide").AddComponent<JoyRide>();
        j->Cars = &s.CreateObject("Cars");
        j->Spots = &s.CreateObject("Spots");
        j->Levels = &s.CreateObject("Levels");
        j->Failed = &s.CreateObject("Failed");
        j->Passed = &s.CreateObject("Passed");
    });
    cp::GameObject* groups[] = {j->Cars, j->Spots, j->Levels, j->Failed, j->Passed};
    for (auto* g : groups) EXPECT_FALSE(g->activeSelf()) << g->name();
    f.prefs().SetInt(keys::Joyride, 0);
    // No reload here: the same objects must reappear from the changed flag within one frame.
    f.Frames(1);
    for (auto* g : groups) EXPECT_TRUE(g->activeSelf()) << g->name();
}

}  // namespace
}  // namespace carpark::test
