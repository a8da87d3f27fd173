// The replay's screens: "WATCH REPLAY" on the panels, the bar over hidden controls (views, speed,
// skip), and the finished level given back as it was left.
#include <gtest/gtest.h>

#include "camera/CameraViews.h"
#include "camera/ViewPreset.h"
#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "play/Replay.h"
#include "scenes/LevelFixture.h"

namespace carpark {
namespace {

using test::LevelFixture;

/// A short drive by the pedal, then the level's end as `end` sets it ("Parkleft" 0 or "Lost" 1).
void DriveThenEnd(LevelFixture& f, cp::IntKey end, int value) {
    ASSERT_TRUE(f.Press("StartEngineButton"));
    f.Frames(10);
    cp::GameObject* gas = f.Any("GasPedal");
    ASSERT_NE(gas, nullptr);
    ASSERT_TRUE(f.scene().System<cp::UiSystem>().Down(*gas));
    f.Frames(120);
    f.scene().System<cp::UiSystem>().Up(*gas);
    f.Frames(10);
    f.prefs().SetInt(end, value);
    f.Frames(3);
}

const CameraViews* DrivenViews(cp::Scene& scene) {
    for (CameraViews* v : scene.FindObjectsOfType<CameraViews>())
        if (v->gameObject().activeInHierarchy()) return v;
    return nullptr;
}

TEST(ReplayScreens, NoWatchButtonOrBarWhileTheLevelIsPlayed) {
    LevelFixture f;
    f.Load(kCarParkScene, 1);
    f.Frames(30);
    EXPECT_FALSE(f.Shown("PassedWatchButton"));
    EXPECT_FALSE(f.Shown("FailedWatchButton"));
    for (const char* name : {"ReplayChaseButton", "ReplayTopButton", "ReplaySpeedButton", "ReplaySkipButton"})
        EXPECT_FALSE(f.Shown(name)) << name;
    EXPECT_TRUE(f.Shown("PauseButton"));
}

TEST(ReplayScreens, TheBarStandsInForTheControlsAndSkipGivesTheFinishedLevelBack) {
    LevelFixture f;
    f.Load(kCarParkScene, 1);
    DriveThenEnd(f, keys::Parkleft, 0);
    ASSERT_TRUE(f.Shown("PassedWatchButton"));
    cp::Scene* level = &f.scene();
    const cp::Vec3 carAtEnd = f.Car()->transform().position();

    ASSERT_TRUE(f.Press("PassedWatchButton"));
    f.Frames(2);
    Replays& replays = Replays::Of(f.engine);
    ASSERT_TRUE(replays.playing());
    EXPECT_NE(&f.scene(), level) << "the replay plays in a load of its own";
    for (const char* name : {"ReplayChaseButton", "ReplayTopButton", "ReplaySpeedButton", "ReplaySkipButton"})
        EXPECT_TRUE(f.Shown(name)) << name;
    for (const char* name : {"GasPedal", "BrakePedal", "PauseButton", "ResetCarButton", "CameraButton"})
        EXPECT_FALSE(f.Shown(name)) << name << " is shown over a replay";
    // A key or script press on the level's own controls reaches nothing while the replay plays.
    cp::GameObject* pause = f.Any("PauseButton");
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(f.scene().System<cp::UiSystem>().Press(*pause));
    EXPECT_EQ(f.TextOf("ReplayBarText").rfind("REPLAY  0:00 / 0:02", 0), 0u) << f.TextOf("ReplayBarText");

    // x2 plays two recorded frames for each frame shown.
    int before = replays.framesPlayed();
    f.Frames(1);
    EXPECT_EQ(replays.framesPlayed(), before + 1);
    ASSERT_TRUE(f.Press("ReplaySpeedButton"));
    before = replays.framesPlayed();
    f.Frames(1);
    EXPECT_EQ(replays.framesPlayed(), before + 2);
    EXPECT_EQ(f.TextOf("ReplaySpeedButtonLabel"), "SPEED x2");

    // A replay opens on the chase view, its button lit; TOP goes straight above the car.
    const CameraViews* views = DrivenViews(f.scene());
    ASSERT_NE(views, nullptr);
    ASSERT_NE(views->Target(), nullptr);
    EXPECT_EQ(views->Target()->gameObject().name(), "CHASE");
    auto colorOf = [&](const char* name) { return f.Any(name)->GetComponent<cp::Image>()->color; };
    EXPECT_NE(colorOf("ReplayChaseButton"), colorOf("ReplayTopButton"));
    const cp::Color lit = colorOf("ReplayChaseButton");
    ASSERT_TRUE(f.Press("ReplayTopButton"));
    f.Frames(1);
    EXPECT_EQ(views->Target()->gameObject().name(), "TOP");
    EXPECT_EQ(colorOf("ReplayTopButton"), lit);
    ASSERT_TRUE(f.Press("ReplayChaseButton"));
    f.Frames(1);
    EXPECT_EQ(DrivenViews(f.scene())->Target()->gameObject().name(), "CHASE");

    // The clock moves on with the replay.
    for (int i = 0; i < 120 && replays.playing() && replays.secondsPlayed() < 1.0; ++i) f.Frames(1);
    ASSERT_TRUE(replays.playing());
    EXPECT_EQ(f.TextOf("ReplayBarText").rfind("REPLAY  0:01 / 0:02", 0), 0u) << f.TextOf("ReplayBarText");

    ASSERT_TRUE(f.Press("ReplaySkipButton"));
    f.Frames(1);
    EXPECT_FALSE(replays.playing());
    EXPECT_EQ(&f.scene(), level) << "skip gives the finished level back";
    EXPECT_TRUE(f.Shown("PassedMenuButton"));
    EXPECT_TRUE(f.Shown("PassedWatchButton")) << "and it can be watched again";
    EXPECT_EQ(f.Car()->transform().position().x, carAtEnd.x);
}

TEST(ReplayScreens, AFailedAttemptIsWatchedToItsEndAndTheFailedPanelComesBack) {
    LevelFixture f;
    f.Load(kCarParkScene, 1);
    DriveThenEnd(f, keys::Lost, 1);
    ASSERT_TRUE(f.Shown("FailedWatchButton"));
    cp::Scene* level = &f.scene();
    ASSERT_TRUE(f.Press("FailedWatchButton"));
    Replays& replays = Replays::Of(f.engine);
    const int total = replays.framesTotal();
    ASSERT_GT(total, 100);
    f.Frames(total + 1);
    EXPECT_FALSE(replays.playing());
    EXPECT_EQ(&f.scene(), level);
    EXPECT_TRUE(f.Shown("FailedMenuButton"));
}

}  // namespace
}  // namespace carpark
