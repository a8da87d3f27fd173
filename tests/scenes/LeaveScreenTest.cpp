// A level stops when the game leaves the screen or the phone is turned upright, and only the
// player starts it again.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/engine/Time.h"
#include "play/Timer.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

// Changes the engine's screen state by hand, steps frames, then reads the outcome from the panels,
// the stored countdown, the time scale and the volume. Each way of leaving is a pair of functions,
// one to go and one to undo it, so the pause test can run the same steps over both in a fresh
// level. The other tests cover the prompt for an upright phone and levels that were already frozen
// when the player left.
struct Away {
    const char* what;
    void (*leave)(cp::Screen&);
    void (*back)(cp::Screen&);
};

// The entries follow the field order of the struct: label, leave, back. The lambdas capture
// nothing, which lets them convert to plain function pointers.
const Away kWays[] = {
    {"focus lost / minimised / backgrounded", [](cp::Screen& s) { s.inForeground = false; },
     [](cp::Screen& s) { s.inForeground = true; }},
    {"turned upright",
     [](cp::Screen& s) {
         s.width = 1080;
         s.height = 2400;
     },
     [](cp::Screen& s) {
         s.width = 2400;
         s.height = 1080;
     }},
};

TEST(LeavingTheScreen, PausesTheLevelAsItsPauseButtonWouldUntilThePlayerResumes) {
    for (const Away& way : kWays) {
        SCOPED_TRACE(way.what);
        LevelFixture f;
        // Starts in the same landscape size that the upright case returns to, so going back
        // restores the state the level was loaded in.
        f.engine.screen().width = 2400;
        f.engine.screen().height = 1080;
        f.Load(kCarParkScene, 1);
        ASSERT_TRUE(f.Press("StartEngineButton"));
        // 130 frames at 60 per second are about 2.2 s, enough for the stored whole number to drop
        // below the level's budget.
        f.Frames(130);
        const int tleft = f.prefs().GetInt(keys::Tleft);
        ASSERT_LT(tleft, Timer::BudgetFor(1, 0)) << "the countdown runs before";
        ASSERT_FALSE(f.Shown("PauseBackground"));

        way.leave(f.engine.screen());
        f.Frames(1);
        EXPECT_TRUE(f.Shown("PauseBackground"));
        EXPECT_EQ(f.engine.time().timeScale, 0.0f);
        EXPECT_EQ(f.engine.audio().volume, 0.0f) << "sound off";
        // Five seconds' worth of frames: a countdown still running would have moved well past the
        // value saved in tleft.
        f.Frames(300);
        way.back(f.engine.screen());
        f.Frames(120);
        EXPECT_EQ(f.prefs().GetInt(keys::Tleft), tleft) << "the countdown held while away and after";
        EXPECT_TRUE(f.Shown("PauseBackground")) << "coming back does not resume by itself";
        EXPECT_TRUE(f.Shown("ResumeButton"));

        ASSERT_TRUE(f.Press("ResumeButton"));
        f.Frames(130);
        EXPECT_EQ(f.engine.time().timeScale, 1.0f);
        EXPECT_LT(f.prefs().GetInt(keys::Tleft), tleft);
    }
}

TEST(LeavingTheScreen, UprightShowsTheTurnPromptOverEverythingAndTakesTheTouches) {
    for (int scene : {kMenuScene, kCarParkScene}) {
        SCOPED_TRACE(scene);
        LevelFixture f;
        f.Load(scene, 1);
        EXPECT_FALSE(f.Shown("TurnPhoneText"));
        f.engine.screen().width = 1080;
        f.engine.screen().height = 2340;
        f.Frames(1);
        EXPECT_TRUE(f.Shown("TurnPhoneText"));
        auto& ui = f.scene().System<cp::UiSystem>();
        // Read after the upright frame, so the nine points below are fractions of the canvas as it
        // is laid out in portrait.
        const cp::CanvasFrame frame = ui.frame();
        // Anywhere a finger lands, the prompt takes it, so nothing under it is pressed blind.
        for (float fx : {0.1f, 0.5f, 0.9f})
            for (float fy : {0.05f, 0.5f, 0.95f}) {
                cp::GameObject* hit = ui.HitTest({frame.size.x * fx, frame.size.y * fy});
                ASSERT_NE(hit, nullptr);
                EXPECT_EQ(hit->name(), "TurnPhoneBackground");
            }
        f.engine.screen().width = 2340;
        f.engine.screen().height = 1080;
        f.Frames(1);
        EXPECT_FALSE(f.Shown("TurnPhoneText"));
    }
}

TEST(LeavingTheScreen, AFrozenLevelStaysAsItIs) {
    // The failed panel and the tutorial freeze the game already: the pause panel does not open
    // over them, and they are still there on return.
    LevelFixture failed;
    failed.Load(kCarParkScene, 1);
    // Setting the flag by hand loses the level without driving; the two frames after it let the
    // failed panel open before the screen is left.
    failed.prefs().SetInt(keys::Lost, 1);
    failed.Frames(2);
    failed.engine.screen().inForeground = false;
    failed.Frames(5);
    failed.engine.screen().inForeground = true;
    failed.Frames(2);
    EXPECT_TRUE(failed.Shown("FailedReplayButton"));
    EXPECT_FALSE(failed.Shown("PauseBackground"));

    LevelFixture tutorial;
    tutorial.Load(kCarParkScene, 0);
    ASSERT_TRUE(tutorial.Shown("TutorialNext1Button"));
    tutorial.engine.screen().inForeground = false;
    tutorial.Frames(5);
    tutorial.engine.screen().inForeground = true;
    tutorial.Frames(2);
    EXPECT_TRUE(tutorial.Shown("TutorialNext1Button"));
    EXPECT_FALSE(tutorial.Shown("PauseBackground"));
}

}  // namespace
}  // namespace carpark::test
