// The desktop keys and the level's panels on the real level scenes: a key does what a tap at its
// control would, pause and resume from the keyboard, and one panel at the end of a level.
#include <gtest/gtest.h>

#include "app/KeyMap.h"
#include "core/UiNames.h"
#include "platform/window/KeyButtons.h"
#include "play/Timer.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

struct KeyedLevel : LevelFixture {
    cp::KeyButtons keys{GameKeyBindings()};
    void Tap(cp::Key k) {
        keys.OnKey(scene(), k, true);
        Frames(1);
        keys.OnKey(scene(), k, false);
        Frames(1);
    }
    bool Paused() { return Shown("PauseBackground"); }
};

TEST(LevelKeys, EscapeAndPPauseAndResume) {
    for (cp::Key k : {cp::Key::Escape, cp::Key::P}) {
        SCOPED_TRACE(std::string(cp::KeyName(k)));
        KeyedLevel f;
        f.Load(kCarParkScene, 3);
        ASSERT_FALSE(f.Paused());
        f.Tap(k);
        EXPECT_TRUE(f.Paused());
        EXPECT_EQ(f.engine.time().timeScale, 0.0f);
        f.Tap(k);
        EXPECT_FALSE(f.Paused()) << "the same key resumes";
        EXPECT_EQ(f.engine.time().timeScale, 1.0f);
        EXPECT_EQ(f.engine.audio().volume, 1.0f);
        f.Tap(k);
        EXPECT_TRUE(f.Paused()) << "and pauses again";
    }
}

TEST(LevelKeys, KeysReachNothingUnderTheTutorial) {
    KeyedLevel f;
    f.Load(kCarParkScene, 0);
    ASSERT_TRUE(f.Shown("TutorialShade"));
    for (cp::Key k : {cp::Key::P, cp::Key::Escape, cp::Key::E, cp::Key::H}) f.Tap(k);
    EXPECT_FALSE(f.Paused()) << "no pause panel opens behind the tutorial";
    EXPECT_TRUE(f.Shown(names::StartEngineButton)) << "the engine was not started through the tutorial";
    EXPECT_TRUE(f.Shown("TutorialShade"));
    EXPECT_EQ(f.engine.time().timeScale, 0.0f) << "the tutorial still holds the game";

    ASSERT_TRUE(f.Press(names::TutorialCloseButton));
    f.Frames(1);
    f.Tap(cp::Key::E);
    f.Frames(2);
    EXPECT_FALSE(f.Shown(names::StartEngineButton)) << "with the tutorial closed the key starts the engine";
    f.Tap(cp::Key::P);
    EXPECT_TRUE(f.Paused());
    // Under the pause panel the driving controls take no keys either.
    f.keys.OnKey(f.scene(), cp::Key::W, true);
    f.Frames(1);
    EXPECT_EQ(f.prefs().GetInt(keys::Acc), 0);
    f.keys.OnKey(f.scene(), cp::Key::W, false);
}

// A pad-only player must get through every panel that holds the game: A (Enter) is the next page,
// START, OK, then the engine.
TEST(LevelKeys, EnterAndAGoThroughTheTutorialAndTheInstructionsThenStartTheEngine) {
    for (cp::Key k : {cp::Key::Return, cp::Key::PadSouth}) {
        SCOPED_TRACE(std::string(cp::KeyName(k)));
        KeyedLevel tutorial;
        tutorial.Load(kCarParkScene, 0);
        ASSERT_TRUE(tutorial.Shown("TutorialShade"));
        for (const char* next : names::TutorialNextButtons) {
            ASSERT_TRUE(tutorial.Shown(next));
            tutorial.Tap(k);
            EXPECT_FALSE(tutorial.Shown(next));
        }
        ASSERT_TRUE(tutorial.Shown(names::STartOKButton));
        tutorial.Tap(k);
        EXPECT_FALSE(tutorial.Shown("TutorialShade"));
        EXPECT_TRUE(tutorial.Shown(names::StartEngineButton)) << "closing the tutorial did not also start the engine";
        tutorial.Tap(k);
        tutorial.Frames(2);
        EXPECT_FALSE(tutorial.Shown(names::StartEngineButton));

        KeyedLevel city;
        city.Load(kCityScene, 10);
        city.Frames(2);
        ASSERT_TRUE(city.Active("InstructionsBlock"));
        city.Tap(k);
        EXPECT_FALSE(city.Active("InstructionsBlock"));
        EXPECT_TRUE(city.Shown(names::StartEngineButton));
    }
}

TEST(LevelPanels, TheLastBayAndTheTimeRunningOutInOneFrameShowOnlyTheCompletion) {
    LevelFixture f;
    f.prefs().SetInt(keys::Coins, 0);
    f.Load(kCarParkScene, 3);
    f.Frames(30);
    auto* timer = f.scene().FindObjectOfType<Timer>();
    ASSERT_NE(timer, nullptr);
    timer->timeLeft = 0;
    f.prefs().SetInt(keys::Parkleft, 0);
    f.Frames(3);
    EXPECT_TRUE(f.Shown("PassedBackground"));
    EXPECT_FALSE(f.Shown("FailedBackground")) << "the completion wins";
    EXPECT_FALSE(f.Shown("FailedTitle"));
    EXPECT_EQ(f.engine.time().timeScale, 0.0f);
    EXPECT_GT(f.prefs().GetInt(keys::Coins), 0) << "the completion paid";
    // The time-out alone still fails a level.
    LevelFixture g;
    g.Load(kCarParkScene, 3);
    g.scene().FindObjectOfType<Timer>()->timeLeft = 0;
    g.Frames(2);
    EXPECT_TRUE(g.Shown("FailedBackground"));
    EXPECT_FALSE(g.Shown("PassedBackground"));
}

}  // namespace
}  // namespace carpark::test
