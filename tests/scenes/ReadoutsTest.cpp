// The read-outs a player looks for on the driving screen and the end-of-level panels.
#include <gtest/gtest.h>

#include <string>

#include "core/CarTable.h"
#include "core/Keys.h"
#include "play/Timer.h"
#include "scenes/LevelFixture.h"
#include "vehicle/CarFuel.h"
#include "vehicle/CarUserControl.h"

namespace carpark::test {
namespace {

// Sets up a game state through the stored values, the car's components or a teleport, steps a few
// frames and compares the text on screen with what the state should give. Progress is checked for
// bays and checkpoints, then for which modes show it and the countdown at all. The last two tests
// end a level on purpose, one by losing and one by completing it, and read the panel that follows.
TEST(Readouts, BaysLeftCountDownOfTheLevelsBays) {
    LevelFixture f;
    f.Load(kCarParkScene, 1);
    f.Frames(2);
    EXPECT_TRUE(f.Shown("ProgressText"));
    EXPECT_EQ(f.TextOf("ProgressText"), "BAYS LEFT 5/5");
    f.Teleport(BayPose("P6"));
    f.Frames(10);
    ASSERT_EQ(f.prefs().GetInt(keys::Parkleft), 4);
    EXPECT_EQ(f.TextOf("ProgressText"), "BAYS LEFT 4/5");

    LevelFixture lot;
    lot.Load(kLotScene, 9);
    lot.Frames(2);
    // The lot's total is read from the store before any bay is filled, so it serves as both
    // numbers of the text.
    const int bays = lot.prefs().GetInt(keys::Parkleft);
    ASSERT_GT(bays, 1);
    EXPECT_EQ(lot.TextOf("ProgressText"), "BAYS LEFT " + std::to_string(bays) + "/" + std::to_string(bays));
}

TEST(Readouts, TheCityCountsTheStretchsCheckpointsThenPointsToTheBay) {
    LevelFixture f;
    f.Load(kCityScene, 11);
    f.Frames(2);
    const LevelInfo& level = *FindLevel(11);
    // The stretch end is exclusive: a stretch from checkpoint 4 up to end 10 would hold 6
    // checkpoints, numbers 4 to 9.
    const int stretch = RouteStretchEnd(11) - level.firstCheckpoint;
    EXPECT_EQ(f.TextOf("ProgressText"), "CHECKPOINTS 0/" + std::to_string(stretch));
    // The stored checkpoint counts along the whole route, while the text counts from the level's
    // own first one, so first + 3 reads as 3.
    f.prefs().SetInt(keys::BigCityCheckpoint, level.firstCheckpoint + 3);
    f.Frames(1);
    EXPECT_EQ(f.TextOf("ProgressText"), "CHECKPOINTS 3/" + std::to_string(stretch));
    f.prefs().SetInt(keys::BigCityCheckpoint, level.firstCheckpoint + stretch);
    f.Frames(1);
    EXPECT_EQ(f.TextOf("ProgressText"), "PARK IN THE BAY");
}

TEST(Readouts, NoCountdownOrProgressWhereNothingRunsOut) {
    // Countdown and progress are separate columns because they do not go together: the finale and
    // the lot show progress without a countdown.
    const struct {
        const char* what;
        int scene, level, joyride;
        bool countdown, progress;
    } cases[] = {
        {"a timed car-park level", kCarParkScene, 2, 0, true, true},
        {"the 36-bay finale", kCarParkScene, 8, 0, false, true},
        {"the lot", kLotScene, 9, 0, false, true},
        {"a city level", kCityScene, 12, 0, true, true},
        {"a free drive", kJoyrideCityScene, 12, 1, false, false},
        {"a free drive in the car park", kJoyrideParkScene, 3, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture f;
        f.Load(c.scene, c.level, c.joyride);
        f.Frames(3);
        EXPECT_EQ(f.Shown("CountdownText"), c.countdown);
        EXPECT_EQ(f.Shown("ProgressText"), c.progress);
    }
}

TEST(Readouts, TheFailedPanelSaysWhyTheLevelWasLost) {
    // The rows fix the order of the reasons when several hold at once. With health, fuel and time
    // all at zero the wreck is named; with health at 40 but fuel and time gone, the fuel is; time
    // is named only when the other two are left.
    const struct {
        const char* reason;
        float health, fuel;
        bool timeUp;
    } cases[] = {
        {"CAR WRECKED", 0.0f, 50.0f, false},
        {"CAR WRECKED", 0.0f, 0.0f, true},
        {"OUT OF FUEL", 40.0f, 0.0f, true},
        {"OUT OF TIME", 40.0f, 30.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        LevelFixture f;
        f.Load(kCarParkScene, 1);
        f.Frames(2);
        // As play leaves them: the car's own health and tank, the countdown run out or not.
        ASSERT_NE(f.Car(), nullptr);
        f.Car()->GetComponent<CarUserControl>()->Healthammount = c.health;
        f.Car()->GetComponent<CarFuel>()->FuelAmount = c.fuel;
        if (c.timeUp) f.scene().FindObjectOfType<Timer>()->timeLeft = 0;
        f.Frames(3);
        // The test never sets this flag itself; the game has to reach the loss from the values
        // above.
        ASSERT_EQ(f.prefs().GetInt(keys::Lost), 1);
        EXPECT_TRUE(f.Shown("FailedReason"));
        EXPECT_EQ(f.TextOf("FailedReason"), c.reason);
    }
}

TEST(Readouts, TheCompletePanelCountsUpTheCoinsItPaid) {
    LevelFixture f;
    // Stored before the load, so whatever lies above 1000 later is what the level paid.
    f.prefs().SetInt(keys::Coins, 1000);
    f.Load(kCarParkScene, 1);
    f.Frames(2);
    EXPECT_FALSE(f.Shown("CoinsEarnedText")) << "nothing during play";
    f.prefs().SetInt(keys::Parkleft, 0);
    f.Frames(2);
    ASSERT_TRUE(f.Shown("PassedBox"));
    // The full sum is already in the store while the panel is still counting, which is why the
    // early text must differ from it.
    const int paid = f.prefs().GetInt(keys::Coins) - 1000;
    ASSERT_GT(paid, 0) << "a first three-star rating pays";
    EXPECT_TRUE(f.Shown("CoinsEarnedText"));
    const std::string early = f.TextOf("CoinsEarnedText");
    EXPECT_NE(early, "COINS +" + std::to_string(paid)) << "it counts up, not all at once";
    // One more second of frames lets the count reach its final value.
    f.Frames(60);
    EXPECT_EQ(f.TextOf("CoinsEarnedText"), "COINS +" + std::to_string(f.prefs().GetInt(keys::Coins) - 1000));
}

}  // namespace
}  // namespace carpark::test
