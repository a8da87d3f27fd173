// The stage 1 car park, played through its real scene.
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "core/Keys.h"
#include "play/Timer.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

// Counts over the whole car park and not just the level's own bays, so a bay that shows up wrongly
// raises the number.
int ActiveBays(LevelFixture& f) {
    int n = 0;
    for (const auto& b : layout::CarParkBays()) n += f.Active(b.name) ? 1 : 0;
    return n;
}

/// Parks the car in a bay the quick way and lets the physics report it.
void ParkIn(LevelFixture& f, std::string_view bay) {
    f.Teleport(BayPose(bay));
    // Six frames are enough for the bay to report the car, so callers can check the counters
    // straight away.
    f.Frames(6);
}

TEST(CarPark, Level1RevealsItsBaysOneAfterAnother) {
    LevelFixture f;
    f.Load(kCarParkScene, 1);
    f.Frames(2);
    EXPECT_TRUE(f.Active("P6"));
    EXPECT_EQ(ActiveBays(f), 1);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 5);

    f.Teleport(BayPose("P6"));
    int frames = 0;
    // Steps one frame at a time to see that P7 stays hidden until P6 has counted. The cap of ten
    // frames keeps a bay that never reports from hanging the test; the checks below then fail
    // instead.
    while (f.prefs().GetInt(keys::NextP) == 0 && frames < 10) {
        EXPECT_FALSE(f.Active("P7"));
        f.Frames(1);
        ++frames;
    }
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 4);
    EXPECT_TRUE(f.Active("P7"));  // revealed in the frame that parked P6
    EXPECT_TRUE(f.Active("P6"));  // stays, with its arrow and marker gone
    EXPECT_FALSE(f.Active("P6Arrow"));
    EXPECT_FALSE(f.Active("P6Cube"));
    EXPECT_FALSE(f.Active("P3"));
    EXPECT_EQ(ActiveBays(f), 2);
    EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 15);
}

TEST(CarPark, DrivingAlongTheAisleParksNothing) {
    LevelFixture f;
    f.Load(kCarParkScene, 8);
    f.Frames(2);
    // Stop in the aisle level with a nose-in bay, and on the kerbside lane's edge.
    f.Teleport({BayPose("P1").x, 0.0f, 90});
    f.Frames(10);
    f.Teleport({BayPose("P7").x, 19.6f, 90});
    f.Frames(10);
    // One check covers both stops: a bay counted at either would have lowered the 36.
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 36);
}

TEST(CarPark, Level8ShowsAll36Bays) {
    LevelFixture f;
    f.Load(kCarParkScene, 8);
    f.Frames(2);
    EXPECT_EQ(ActiveBays(f), 36);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 36);
}

TEST(CarPark, EveryLevelRevealsItsBaysInOrderAndCompletesAfterTheLast) {
    for (const LevelInfo& l : kLevels) {
        // Levels that show their bays at once are left out, because the growing count of active
        // bays below would not hold for them.
        if (l.kind != LevelKind::CarPark || l.allBaysAtOnce) continue;
        const int level = l.number;
        SCOPED_TRACE("level " + std::to_string(level));
        LevelFixture f;
        f.Load(kCarParkScene, level);
        // The tutorial freezes time, and no bay can report a car until it is closed.
        if (l.tutorial) {
            ASSERT_TRUE(f.Press("TutorialCloseButton"));
        }
        f.Frames(2);
        auto order = layout::StageOneOrder(level);
        EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), static_cast<int>(order.size()));
        for (size_t k = 0; k < order.size(); ++k) {
            EXPECT_TRUE(f.Active(order[k])) << order[k];
            // Parked bays stay active, so before parking bay k there are k + 1 on show: the one
            // waiting and the k already done. For the third bay, k = 2, that makes 3.
            EXPECT_EQ(ActiveBays(f), static_cast<int>(k) + 1);
            EXPECT_FALSE(f.Shown("PassedBox"));
            ParkIn(f, order[k]);
        }
        EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 0);
        // Each bay is worth 15, so a level of two bays ends at 30.
        EXPECT_EQ(f.prefs().GetInt(keys::CurrXP), 15 * static_cast<int>(order.size()));
        EXPECT_TRUE(f.Shown("PassedBox"));
        EXPECT_EQ(f.ErrorLines(), 0) << f.Errors();
    }
}

TEST(CarPark, Level0StartsFrozenBehindPage1AndRunsAfterStartOk) {
    LevelFixture f;
    f.Load(kCarParkScene, 0);
    // Longer than the 61 frames that take a second off the clock at the end of this test, so a
    // running countdown would no longer show 210.
    f.Frames(90);
    EXPECT_EQ(f.engine.time().timeScale, 0.0f);
    EXPECT_EQ(f.engine.audio().volume, 0.0f);
    EXPECT_TRUE(f.Shown("TutorialPage1"));
    EXPECT_TRUE(f.Shown("TutorialText1"));
    EXPECT_FALSE(f.Shown("TutorialPage2"));
    EXPECT_FALSE(f.Shown("TutorialText2"));
    EXPECT_EQ(f.TextOf("CountdownText"), "210");

    // Out of step: the page-3 button is not even on screen.
    EXPECT_FALSE(f.Press("TutorialNext3Button"));
    // Press tells whether the button was there to be pressed, so each success also shows that the
    // press before it brought up the right page. The frame in between lets the page change.
    for (const char* b : {"TutorialNext1Button", "TutorialNext2Button", "TutorialNext3Button", "TutorialNext4Button"}) {
        EXPECT_TRUE(f.Press(b)) << b;
        f.Frames(1);
    }
    EXPECT_TRUE(f.Shown("TutorialPage5"));
    EXPECT_TRUE(f.Press("STartOKButton"));
    f.Frames(1);
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
    EXPECT_EQ(f.engine.audio().volume, 1.0f);
    EXPECT_FALSE(f.Shown("TutorialPage5"));
    EXPECT_FALSE(f.Shown("TutorialFrame"));
    f.Frames(61);
    EXPECT_EQ(f.TextOf("CountdownText"), "209");
}

TEST(CarPark, TheLevelPlaysItsMusicUnderTheMusicSetting) {
    LevelFixture f;
    f.Load(kCarParkScene, 3);
    f.Frames(2);
    const cp::AudioSource* music = f.Any("BackgroundMusic")->GetComponent<cp::AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->bus, cp::AudioBus::Music);
    EXPECT_EQ(music->clip->name, "music_drive");
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    // Changed while the track is playing: a setting of 1 takes the source's volume to zero by the
    // next frame, without reloading the scene.
    f.prefs().SetInt(keys::Song, 1);
    f.Frames(1);
    EXPECT_EQ(music->volume, 0.0f);
}

TEST(CarPark, OtherLevelsNeverShowTheTutorial) {
    LevelFixture f;
    f.Load(kCarParkScene, 3);
    f.Frames(5);
    EXPECT_FALSE(f.Active("Tutorial"));
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
    EXPECT_EQ(f.TextOf("CountdownText"), "400");
}

TEST(CarPark, ParkingTheLastBayOpensTheCompletePanelWithStarsAndCoins) {
    LevelFixture f;
    // Starts from a balance above zero, so the 1300 below shows that the reward is added and does
    // not replace what was there.
    f.prefs().SetInt(keys::Coins, 1000);
    f.Load(kCarParkScene, 0);
    ASSERT_TRUE(f.Press("TutorialCloseButton"));
    f.Frames(2);
    EXPECT_FALSE(f.Shown("PassedBox"));
    EXPECT_FALSE(f.Shown("Star1"));
    EXPECT_FALSE(f.Shown("NextLevelButton"));
    EXPECT_FALSE(f.Shown("NextLevelButtonLabel"));

    ParkIn(f, "P1");
    EXPECT_FALSE(f.Shown("PassedBox"));
    // P2 is the second and last bay of level 0, so the panel has to open within the frames ParkIn
    // runs.
    ParkIn(f, "P2");
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 0);
    EXPECT_TRUE(f.Shown("PassedBox"));
    EXPECT_TRUE(f.Shown("PassedTitle"));
    EXPECT_TRUE(f.Shown("NextLevelButton"));
    EXPECT_TRUE(f.Shown("NextLevelButtonLabel"));
    EXPECT_EQ(f.engine.time().timeScale, 0.0f);
    EXPECT_EQ(f.engine.audio().volume, 0.0f);
    // A fresh car with almost all of its 210 s left: three stars, 300 coins, once.
    EXPECT_TRUE(f.Shown("Star1"));
    EXPECT_TRUE(f.Shown("Star2"));
    EXPECT_TRUE(f.Shown("Star3"));
    EXPECT_EQ(f.prefs().GetInt(keys::LStars[0]), 3);
    // Forty more frames with the panel open would expose a reward paid on each frame; the balance
    // must stop at 1000 + 300.
    f.Frames(40);
    EXPECT_EQ(f.prefs().GetInt(keys::Coins), 1300);
    EXPECT_EQ(f.TextOf("TotalXP"), "TOTAL XP : 30");
    // Its sting played once as it opened, on the path the freeze does not silence.
    const cp::AudioSource* sting = f.Any("CompleteSting")->GetComponent<cp::AudioSource>();
    EXPECT_EQ(sting->playCount(), 1);
    EXPECT_EQ(sting->bus, cp::AudioBus::Interface);
    EXPECT_EQ(f.engine.audio().gains().interface, 1.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::TotalXP), 30);
}

TEST(CarPark, TheRatingFollowsTheTimeLeft) {
    struct Case {
        int timeLeft, stars, coins;
    };
    // 101 and 100 sit on either side of the step from three stars to two, and 40 still earns two.
    // Each star is worth 100 coins, on a balance that starts empty.
    for (Case c : {Case{150, 3, 300}, Case{101, 3, 300}, Case{100, 2, 200}, Case{40, 2, 200}}) {
        LevelFixture f;
        f.Load(kCarParkScene, 2);
        // Set after loading, since the level starts its own clock. The frames spent parking run
        // that clock too, so adding more of them could push a case over the edge.
        f.scene().FindObjectOfType<Timer>()->timeLeft = c.timeLeft;
        f.Frames(2);
        for (auto bay : layout::StageOneOrder(2)) ParkIn(f, bay);
        f.Frames(2);
        EXPECT_EQ(f.prefs().GetInt(keys::LStars[2]), c.stars) << c.timeLeft;
        EXPECT_EQ(f.prefs().GetInt(keys::Coins), c.coins) << c.timeLeft;
        EXPECT_EQ(f.Shown("Star3"), c.stars == 3) << c.timeLeft;
        EXPECT_TRUE(f.Shown("Star2"));
    }
}

TEST(CarPark, NextLevelButtonPlaysTheNextLevelOfTheScene) {
    LevelFixture f;
    f.Load(kCarParkScene, 0);
    ASSERT_TRUE(f.Press("TutorialCloseButton"));
    f.Frames(2);
    ParkIn(f, "P1");
    ParkIn(f, "P2");
    ASSERT_TRUE(f.Press("NextLevelButton"));
    // The load completes during these frames; the scene is the same one, so the level number and
    // P6, the first bay of level 1, tell the new level from the old.
    f.Frames(3);
    EXPECT_EQ(f.scene().buildIndex(), kCarParkScene);
    EXPECT_EQ(f.prefs().GetInt(keys::Level), 1);
    EXPECT_TRUE(f.Active("P6"));
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(f.Active("Tutorial"));
}

TEST(CarPark, LastLevelOfTheCarParkGoesOnToTheLot) {
    LevelFixture f;
    f.Load(kCarParkScene, 8);
    f.Frames(2);
    // Level 8 has its bays open from the start, so they can be parked in layout order instead of a
    // reveal order.
    for (const auto& b : layout::CarParkBays()) ParkIn(f, b.name);
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), 0);
    ASSERT_TRUE(f.Press("NextLevelButton"));
    f.Frames(3);
    EXPECT_EQ(f.scene().buildIndex(), kLotScene);
    EXPECT_EQ(f.prefs().GetInt(keys::Level), 9);
    // Parkleft is shared between the scenes: it ended the car park at 0 and must be refilled with
    // the lot's own count.
    EXPECT_EQ(f.prefs().GetInt(keys::Parkleft), static_cast<int>(layout::LotBays().size()));
}

TEST(CarPark, RunningOutOfTimeFreezesTheFailedPanelAndReplayRestarts) {
    LevelFixture f;
    f.Load(kCarParkScene, 2);
    auto* timer = f.scene().FindObjectOfType<Timer>();
    ASSERT_NE(timer, nullptr);
    // Two seconds left: the first 10 frames are too few to lose, and the 130 after them bring the
    // total to 140, past the roughly 120 that two seconds take.
    timer->timeLeft = 2;
    f.Frames(10);
    EXPECT_FALSE(f.Shown("FailedBox"));
    EXPECT_FALSE(f.Shown("FailedTitle"));
    EXPECT_FALSE(f.Shown("FailedReplayButtonLabel"));
    f.Frames(130);
    EXPECT_EQ(f.prefs().GetInt(keys::Lost), 1);
    EXPECT_TRUE(f.Shown("FailedBox"));
    EXPECT_TRUE(f.Shown("FailedTitle"));
    EXPECT_EQ(f.engine.time().timeScale, 0.0f);
    EXPECT_EQ(f.engine.audio().volume, 0.0f);
    EXPECT_EQ(f.TextOf("CountdownText"), "0");
    const cp::AudioSource* sting = f.Any("FailedSting")->GetComponent<cp::AudioSource>();
    f.Frames(30);
    EXPECT_EQ(sting->playCount(), 1);  // once for the loss, not once a frame
    EXPECT_EQ(sting->bus, cp::AudioBus::Interface);

    // Replay replaces the scene, so `timer` and `sting` must not be used from here on.
    ASSERT_TRUE(f.Press("FailedReplayButton"));
    f.Frames(2);
    // The loss is kept in the store, which outlives the scene, so replaying has to clear it.
    EXPECT_EQ(f.prefs().GetInt(keys::Lost), 0);
    EXPECT_FALSE(f.Shown("FailedBox"));
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
    // A full 400 shows that the clock was started anew and not carried over from the lost attempt.
    EXPECT_EQ(f.TextOf("CountdownText"), "400");
    EXPECT_TRUE(f.Active("P9"));
}

TEST(CarPark, PauseFreezesAndTheMenuButtonLeavesForTheMenu) {
    LevelFixture f;
    f.Load(kCarParkScene, 4);
    f.Frames(2);
    EXPECT_FALSE(f.Shown("ResumeButton"));
    EXPECT_FALSE(f.Shown("Parkings(how many)"));
    ASSERT_TRUE(f.Press("PauseButton"));
    f.Frames(1);
    EXPECT_EQ(f.engine.time().timeScale, 0.0f);
    EXPECT_TRUE(f.Shown("ResumeButton"));
    EXPECT_TRUE(f.Shown("PauseTitle"));
    EXPECT_EQ(f.TextOf("Parkings(how many)"), "PARKINGS : 0");
    ASSERT_TRUE(f.Press("ResumeButton"));
    f.Frames(1);
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(f.Shown("ResumeButton"));

    ASSERT_TRUE(f.Press("PauseButton"));
    f.Frames(1);
    ASSERT_TRUE(f.Press("PauseMenuButton"));
    // Checked before another frame runs, so the button itself must lift the freeze and show the
    // loading text; the scene changes within the 30 frames that follow.
    EXPECT_EQ(f.engine.time().timeScale, 1.0f);
    EXPECT_TRUE(f.Shown("LoadText"));
    f.Frames(30);
    EXPECT_EQ(f.scene().buildIndex(), kMenuScene);
}

TEST(CarPark, ResetButtonSetsTheCarDownWhereItStandsAndHidesForTwoSeconds) {
    LevelFixture f;
    f.Load(kCarParkScene, 5);
    // Lets the car settle, so that `before` is its resting pose.
    f.Frames(30);
    cp::Vec3 before = f.Car()->transform().position();
    ASSERT_TRUE(f.Press("ResetCarButton"));
    // Read with no frame in between, so it is the pose the reset chose, before physics moves the
    // car again. Height gets a looser limit than x and z because the reset sets it anew.
    cp::Vec3 after = f.Car()->transform().position();
    EXPECT_LT(std::fabs(after.y - before.y), 0.2f);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.z, before.z, 1e-3f);
    EXPECT_FALSE(f.Shown("ResetCarButton"));
    // 130 frames are a little over two seconds, enough for the button to return.
    f.Frames(130);
    EXPECT_TRUE(f.Shown("ResetCarButton"));
}

}  // namespace
}  // namespace carpark::test
