/*
 * Registers scene builders under build indices, requests loads and steps frames by hand to see
 * when the active scene changes. A request does nothing visible until Frame runs: LoadScene
 * switches in the next frame, LoadSceneAsync in the second one.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace {

TEST(SceneLoadTest, SynchronousLoadSwitchesAtTheNextFrameAndBuildsAFreshScene) {
    cp::Engine e;
    e.log().SetEcho(false);
    int builds = 0;
    e.scenes().Register(0, "A", [&](cp::Scene& s) {
        s.CreateObject("a");
        ++builds;
    });
    e.scenes().Register(1, "B", [&](cp::Scene& s) { s.CreateObject("b"); });
    e.scenes().LoadScene(0);
    EXPECT_EQ(e.activeScene(), nullptr);
    e.Frame(1 / 60.f);
    ASSERT_NE(e.activeScene(), nullptr);
    EXPECT_NE(e.activeScene()->Find("a"), nullptr);
    // Index 0 is already active, yet loading it again reruns the builder, so builds goes from 1 to
    // 2.
    e.scenes().LoadScene(0);
    e.Frame(1 / 60.f);
    EXPECT_EQ(builds, 2);
    e.scenes().LoadScene(1);
    e.Frame(1 / 60.f);
    EXPECT_EQ(e.activeScene()->Find("a"), nullptr);
    EXPECT_EQ(e.activeScene()->buildIndex(), 1);
}

TEST(SceneLoadTest, AsynchronousLoadReportsProgressThenSwitches) {
    cp::Engine e;
    e.log().SetEcho(false);
    e.scenes().Register(0, "A", [](cp::Scene& s) { s.CreateObject("a"); });
    e.scenes().Register(1, "B", [](cp::Scene& s) { s.CreateObject("b"); });
    e.scenes().LoadScene(0);
    e.Frame(1 / 60.f);
    auto op = e.scenes().LoadSceneAsync(1);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->progress, 0.0f);
    e.Frame(1 / 60.f);
    // The first frame only moves progress to 0.9 and leaves scene 0 active; the second completes
    // the switch.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(e.activeScene()->buildIndex(), 0);
    e.Frame(1 / 60.f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(e.activeScene()->buildIndex(), 1);

    // An unregistered index yields a null operation and a log line, so callers have to test the
    // result.
    EXPECT_EQ(e.scenes().LoadSceneAsync(42), nullptr);
    EXPECT_TRUE(e.log().Contains("no scene has build index 42"));
}

}  // namespace
