// The stage 2 lot, the stage 3 city and the free-drive scenes, played through their real scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Keys.h"
#include "play/BigCityLevels.h"
#include "play/Timer.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

// Plays the stage 2 lot, the city levels and the free-drive scenes without steering: each test
// loads a scene, teleports the car onto a bay or checkpoint and reads the result from prefs,
// on-screen text and which objects are active. Frames must run after a teleport before anything is
// checked, since the scene reacts to the car's new place only as it is stepped. Parkleft counts
// the bays still to fill and BigCityCheckpoint holds the checkpoint now shown, so both are checked
// alongside the objects on screen.
std::string Checkpoint(int i) { return "Checkpoint" + std::to_string(i); }

TEST(Lot, CountsItsBaysFromTheSceneAndCompletesWhenAllAreFilled) {
    LevelFixture f;
    f.Load(kLotScene, 9);
    f.Frames(2);
    const auto bays = layout::LotBays();
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), static_cast<int>(bays.size()));
    EXPECT_EQ(f.TextOf("CountdownText"), "9999");
    for (const auto& b : bays) {
        EXPECT_TRUE(f.Active(b.name)) << b.name;
        EXPECT_EQ(f.Any(b.name)->tag(), "Parkingspot");
    }
    // Any order will do.
    for (size_t k = bays.size(); k-- > 0;) {
        // Goes from the last bay to the first. The loop tests k before lowering it, so with three
        // bays the body sees 2, 1, 0 and the unsigned index is never used after wrapping.
        f.Teleport(bays[k].pose);
        f.Frames(6);
    }
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 0);
    EXPECT_TRUE(f.Shown("PassedBox"));
    // Stars are stored from index 0, so level 9 is at 8.
    EXPECT_EQ(f.prefs().GetInt(keys::LStars[8]), 3);  // shared with stage 1 level 9
}

TEST(City, Level12StartsAtItsOwnCheckpointAndAdvancesThroughIt) {
    LevelFixture f;
    f.Load(kCityScene, 12);
    f.Frames(2);
    EXPECT_EQ(f.prefs().GetInt(keys::BigCityCheckpoint), 12);
    EXPECT_FALSE(f.Active(Checkpoint(0)));
    EXPECT_FALSE(f.Active(Checkpoint(11)));
    EXPECT_TRUE(f.Active(Checkpoint(12)));
    EXPECT_FALSE(f.Active(Checkpoint(13)));
    EXPECT_EQ(f.TextOf("CountdownText"), "260");

    // The car starts just short of its first checkpoint, facing it.
    const layout::Pose spawn = layout::CitySpawn(12), first = layout::CityCheckpoint(12);
    cp::Vec3 car = f.Car()->transform().position();
    EXPECT_NEAR(car.x, spawn.x, 0.5f);
    EXPECT_NEAR(car.z, spawn.z, 0.5f);
    // Distance over the ground, height left out. Both bounds below are strict: a gap of 10 passes,
    // exactly 5 or 15 does not.
    float gap = std::hypot(first.x - car.x, first.z - car.z);
    EXPECT_GT(gap, 5.0f);
    EXPECT_LT(gap, 15.0f);

    f.Teleport({first.x, first.z, first.yaw});
    f.Frames(6);
    EXPECT_EQ(f.prefs().GetInt(keys::BigCityCheckpoint), 13);
    EXPECT_FALSE(f.Active(Checkpoint(12)));
    EXPECT_TRUE(f.Active(Checkpoint(13)));
}

TEST(City, OnlyTheCurrentLevelsBayCanEndIt) {
    for (int level = kFirstRouteLevel; level < kLevelCount; ++level) {
        // A new fixture for each level, so each is loaded from a fresh start and not on top of the
        // one before.
        LevelFixture f;
        f.Load(kCityScene, level);
        f.Frames(2);
        EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 1);
        for (int other = kFirstRouteLevel; other < kLevelCount; ++other)
            EXPECT_EQ(f.Active("CityBay" + std::to_string(other)), other == level) << level << " " << other;
    }
    LevelFixture f;
    f.Load(kCityScene, 14);
    f.Frames(2);
    f.Teleport(layout::CityFinalBay(13));  // another level's spot: hidden, nothing happens
    f.Frames(6);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 1);
    f.Teleport(layout::CityFinalBay(14));
    f.Frames(6);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 0);
    EXPECT_TRUE(f.Shown("PassedBox"));
}

TEST(City, Level10ShowsItsInstructionsUntilAskedNotTo) {
    LevelFixture f;
    f.Load(kCityScene, 10);
    f.Frames(2);
    EXPECT_TRUE(f.Active("InstructionsBlock"));
    // The countdown waits while the player reads.
    f.Frames(180);
    // Still the full budget after 180 frames. The 130 frames after OK take off just two, so the
    // count runs from the closing of the block, not from the load.
    EXPECT_EQ(f.prefs().GetInt(keys::Tleft), Timer::BudgetFor(10, 0));
    ASSERT_TRUE(f.Press("InstructionsOKButton"));
    EXPECT_FALSE(f.Active("InstructionsBlock"));
    f.Frames(130);
    EXPECT_EQ(f.prefs().GetInt(keys::Tleft), Timer::BudgetFor(10, 0) - 2);

    // Loading again in the same fixture keeps its prefs. OK only closed the block, so it is back
    // here; the other button stores Instructions as 1, and the load after that leaves it hidden.
    f.Load(kCityScene, 10);
    EXPECT_TRUE(f.Active("InstructionsBlock"));
    ASSERT_TRUE(f.Press("DontShowAgainButton"));
    EXPECT_EQ(f.prefs().GetInt(keys::Instructions), 1);
    f.Load(kCityScene, 10);
    EXPECT_FALSE(f.Active("InstructionsBlock"));

    f.Load(kCityScene, 11);
    EXPECT_FALSE(f.Active("InstructionsBlock"));
}

TEST(City, TheLastLevelHasNoNextLevelButton) {
    LevelFixture f;
    f.Load(kCityScene, 16);
    f.Frames(2);
    EXPECT_EQ(f.Any("NextLevelButton"), nullptr);
    f.Teleport(layout::CityFinalBay(16));
    f.Frames(6);
    EXPECT_TRUE(f.Shown("PassedBox"));
    EXPECT_TRUE(f.Shown("PassedMenuButton"));
}

struct Ride {
    int scene;
    // Null where the scene has no such object to look for; the test then skips that check.
    const char* taskObject;  // a bay or a checkpoint of the scene, hidden in free drive
};

class Joyride : public ::testing::TestWithParam<Ride> {};

TEST_P(Joyride, Shows99NeverFailsAndHidesTheTask) {
    LevelFixture f;
    // Level 12 for every ride, so in the city Checkpoint12 is the very one that a normal game of
    // this level would show.
    f.Load(GetParam().scene, 12, 1);
    f.Frames(120);
    EXPECT_EQ(f.TextOf("CountdownText"), "99");
    // Sets the lost flag by hand, then gives the scene 120 frames to react. Neither box may open
    // and time must keep running at 1.
    f.prefs().SetInt(keys::Lost, 1);
    f.Frames(120);
    EXPECT_EQ(f.TextOf("CountdownText"), "99");
    EXPECT_FALSE(f.Shown("FailedBox"));
    EXPECT_FALSE(f.Shown("PassedBox"));
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
    if (GetParam().taskObject) {
        EXPECT_FALSE(f.Active(GetParam().taskObject));
    }
    EXPECT_FALSE(f.Active("FailedPanel"));
    EXPECT_EQ(f.ErrorLines(), 0) << f.Errors();
}

INSTANTIATE_TEST_SUITE_P(Scenes, Joyride,
                         ::testing::Values(Ride{kJoyrideParkScene, "P6"}, Ride{kJoyrideCityScene, "Checkpoint12"},
                                           Ride{kJoyrideGroundScene, nullptr}));

}  // namespace
}  // namespace carpark::test
