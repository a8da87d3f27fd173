/*
 * Plays short scripts against a small hand-built scene and checks the exit code, the message, the
 * frames used and what the scene, store and input hold afterwards. The fixture registers and loads
 * the scene, then each Play parses a text, makes a new ScriptRunner, runs one opening frame and
 * lets it work through the actions. The engine outlives the runner, so coins, held buttons and
 * keys carry over from one Play to the next within a test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace carpark {
namespace {

/// Holds a flag in the store while its button is down, as the pedals do.
class HoldFlag : public cp::Component {
public:
    // Written by the pedal's pointer callbacks, so a test can see whether down and up reached the
    // button.
    bool held = false;
};

/// A scene with a coin button, a hold button, a label, a hidden panel and nothing else.
struct ScriptScene : ::testing::Test {
    cp::Engine engine;
    // Null until the scene has been built; the scene owns the component, so this pointer is valid
    // just as long as the scene stays loaded.
    HoldFlag* hold = nullptr;
    void SetUp() override {
        engine.log().SetEcho(false);
        // The store has to be in place before the scene is built, because the coin button's
        // callback keeps its address.
        engine.SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
        engine.scenes().Register(0, "Buttons", [this](cp::Scene& s) {
            auto& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<cp::Canvas>();

            auto& coin = s.CreateObject("CoinButton", &canvas);
            coin.AddComponent<cp::Image>();
            auto& b = coin.AddComponent<cp::Button>();
            cp::Prefs* p = &engine.prefs();
            b.onClick.push_back([p] { p->SetInt(keys::Coins, p->GetInt(keys::Coins) + 100); });

            auto& pedal = s.CreateObject("Pedal", &canvas);
            pedal.AddComponent<cp::Image>();
            auto& pb = pedal.AddComponent<cp::Button>();
            hold = &pedal.AddComponent<HoldFlag>();
            HoldFlag* h = hold;
            pb.onPointerDown.push_back([h] { h->held = true; });
            pb.onPointerUp.push_back([h] { h->held = false; });

            auto& label = s.CreateObject("Label", &canvas);
            label.AddComponent<cp::Text>().text = "0 coins";

            auto& panel = s.CreateObject("Pause Panel", &canvas);
            panel.AddComponent<cp::Image>();
            panel.AddComponent<cp::Button>();
            // The panel has an image and a button like the others, so a press on it is refused for
            // being hidden and not for lacking something to press.
            panel.SetActive(false);
        });
        engine.scenes().LoadScene(0);
    }

    /// Parses and plays a script after the scene's first frame; returns the exit code.
    int Play(std::string_view text, std::string* message = nullptr) {
        ScriptParseResult parsed = ParseScript(text, keys::kRegistry);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        ScriptRunner runner(engine, "t.txt");
        // This opening frame counts in framesRun, which is why the expected totals below are
        // written as 1 + n.
        runner.Frame();
        std::ostringstream err;
        int code = runner.Run(parsed.actions, err);
        if (message) *message = err.str();
        frames = runner.framesRun();
        return code;
    }
    // Frames of the latest Play alone, its opening one included; each call overwrites it.
    long frames = 0;
};

TEST_F(ScriptScene, PressWaitAndExpectPass) {
    std::string msg;
    EXPECT_EQ(Play("press CoinButton\n"
                   "wait 0.5s\n"
                   "press CoinButton\n"
                   "expect Coins 200\n"
                   "expect-shown CoinButton\n"
                   "expect-hidden \"Pause Panel\"\n"
                   "expect-text Label \"0 coins\"\n",
                   &msg),
              0)
        << msg;
    EXPECT_EQ(msg, "");
    EXPECT_EQ(engine.prefs().GetInt(keys::Coins), 200);
    // Half a second at 60 frames a second is 30 frames; the presses and expectations add none of
    // their own.
    EXPECT_EQ(frames, 1 + 30);
}

TEST_F(ScriptScene, AWrongExpectationFailsAndSaysWhatItFound) {
    std::string msg;
    EXPECT_EQ(Play("press CoinButton\n# then\nexpect Coins 150\nset Coins 7\n", &msg), 1);
    EXPECT_NE(msg.find("t.txt:3:"), std::string::npos) << msg;
    EXPECT_NE(msg.find("expect Coins 150"), std::string::npos) << msg;
    EXPECT_NE(msg.find("expected Coins = 150, found 100"), std::string::npos) << msg;
    EXPECT_EQ(engine.prefs().GetInt(keys::Coins), 100) << "nothing after a failed line runs";
}

TEST_F(ScriptScene, FailedStepsAndExpectationsAreExitOne) {
    struct Case {
        const char* script;
        const char* mentions;
    };
    // An expectation fails with its own wording for a hidden object, a shown one and one that
    // doesn't exist. "expect-hidden Ghost" is a failure too, so a misspelt name can't pass as
    // hidden.
    const Case cases[] = {
        {"press \"Pause Panel\"", "\"Pause Panel\" is not shown"},
        {"press Nothing", "no object named \"Nothing\" in scene \"Buttons\""},
        {"press Label", "takes no presses"},
        {"up Nothing", "no object named \"Nothing\""},
        {"expect-shown \"Pause Panel\"", "found it hidden"},
        {"expect-hidden CoinButton", "found it shown"},
        {"expect-hidden Ghost", "found no object of that name"},
        {"expect-text Label \"1 coin\"", "expected text \"1 coin\", found \"0 coins\""},
        {"expect-text CoinButton x", "shows no text"},
        {"expect CustomPlate \"AB 12\"", "expected CustomPlate = \"AB 12\", found \"\""},
        {"set Health 50\nexpect Health 50.01", "expected Health = 50.01, found 50"},
    };
    // The cases share one engine, and therefore one store, so a case that sets a value leaves it
    // there for those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string msg;
        EXPECT_EQ(Play(c.script, &msg), 1);
        EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
    }
}

TEST_F(ScriptScene, FloatsCompareWithASmallTolerance) {
    // The differences here, about 0.000007 at 33 and 0.001 at 600, are accepted, while 50 against
    // 50.01 is refused in the test above.
    EXPECT_EQ(Play("set Health 33.333333\nexpect Health 33.33334\nset Rad 600\nexpect Rad 600.001\n"), 0);
}

TEST_F(ScriptScene, HoldAndReleaseReachTheButton) {
    std::string msg;
    // The script ends with the pedal still down and nothing lets go of it; the release comes from
    // a second script with its own runner.
    ASSERT_EQ(Play("down Pedal\nwait 3 frames", &msg), 0) << msg;
    EXPECT_TRUE(hold->held);
    ASSERT_EQ(Play("up Pedal"), 0);
    EXPECT_FALSE(hold->held);
}

TEST_F(ScriptScene, InputActionsFeedTheInputState) {
    // Tilt lands on the x axis of the acceleration. All three inputs are read after the script has
    // ended, so they have to hold until something changes them.
    ASSERT_EQ(Play("axis Horizontal 0.5\nkey W down\ntilt -0.25"), 0);
    EXPECT_FLOAT_EQ(engine.input().VirtualAxis("Horizontal"), 0.5f);
    EXPECT_TRUE(engine.input().GetKey(cp::Key::W));
    EXPECT_FLOAT_EQ(engine.input().acceleration().x, -0.25f);
    ASSERT_EQ(Play("key W up"), 0);
    EXPECT_FALSE(engine.input().GetKey(cp::Key::W));
}

TEST_F(ScriptScene, WaitsCountFramesAndSteps) {
    long steps0 = 0;
    ASSERT_EQ(Play("wait 30 frames"), 0);
    EXPECT_EQ(frames, 1 + 30);
    ASSERT_EQ(Play("wait 1s"), 0);
    EXPECT_EQ(frames, 1 + 60);
    // The step count belongs to the engine and keeps growing from one Play to the next, so the
    // wait is measured from here.
    steps0 = engine.time().fixedStepCount();
    ASSERT_EQ(Play("wait 10 steps"), 0);
    EXPECT_GE(engine.time().fixedStepCount(), steps0 + 10);
    // The margin of two leaves room for steps that run in Play's opening frame, before the wait
    // begins.
    EXPECT_LE(engine.time().fixedStepCount(), steps0 + 12);
}

TEST_F(ScriptScene, AStepWaitInAPausedGameGivesUp) {
    // At time scale 0 frames still pass but no fixed step runs, so a wait for steps could go on
    // forever.
    engine.time().timeScale = 0.0f;
    std::string msg;
    EXPECT_EQ(Play("wait 5 steps", &msg), 1);
    EXPECT_NE(msg.find("none ran"), std::string::npos) << msg;
    // The runner gives up after a fixed number of frames, which ends the wait with exit code 1 and
    // a message instead of a hang.
    EXPECT_EQ(frames, 1 + ScriptRunner::kStepWaitLimitFrames);
    engine.time().timeScale = 1.0f;
}

}  // namespace
}  // namespace carpark
