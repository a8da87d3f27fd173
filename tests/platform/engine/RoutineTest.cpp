/*
 * Checks named coroutines that a component runs: how they start, wait, stop, get replaced and end
 * when their object is deactivated. RoutineFixture builds a scene holding one Counter and runs a
 * frame so that the scene exists before a test uses c. A test then starts a routine under a name,
 * steps frames of 1/60 s and reads ticks or frames, which only the coroutine bodies change.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Routine.h"

namespace {

class Counter : public cp::Component {
public:
    int ticks = 0;
    int frames = 0;
    cp::Routine CountSeconds() {
        ++ticks;  // first step: inside StartRoutine
        for (;;) {
            co_await cp::WaitForSeconds{1.0f};
            ++ticks;
        }
    }
    cp::Routine CountFrames() {
        for (;;) {
            ++frames;
            co_await cp::NextFrame{};
        }
    }
    cp::Routine StopSelf() {
        co_await cp::NextFrame{};
        StopRoutine("self");
        ++ticks;  // still runs to the next suspension; the frame is freed afterwards
        co_await cp::NextFrame{};
        ticks += 100;
    }
};

struct RoutineFixture : EngineFixture {
    Counter* c = nullptr;
    // The base is constructed before c receives its nullptr initialiser, so the scene callback has
    // to run later, in Frames(1). A pointer stored any earlier would be overwritten.
    RoutineFixture() : EngineFixture([this](cp::Scene& s) { c = &s.CreateObject("c").AddComponent<Counter>(); }) {
        Frames(1);
    }
};

TEST(RoutineTest, FirstStepRunsInsideStartAndWaitsUseScaledSeconds) {
    RoutineFixture f;
    f.c->StartRoutine("LoseTime", f.c->CountSeconds());
    EXPECT_EQ(f.c->ticks, 1);
    f.Frames(59);
    EXPECT_EQ(f.c->ticks, 1);
    f.Frames(1);
    EXPECT_EQ(f.c->ticks, 2);  // exactly 60 frames of 1/60 s

    // Paused: the wait does not advance.
    f.engine.time().timeScale = 0.0f;
    f.Frames(600);
    EXPECT_EQ(f.c->ticks, 2);
    f.engine.time().timeScale = 1.0f;
    f.Frames(60);
    EXPECT_EQ(f.c->ticks, 3);
}

TEST(RoutineTest, StopByNameAndRestartUnderTheSameName) {
    RoutineFixture f;
    f.c->StartRoutine("LoseTime", f.c->CountSeconds());
    EXPECT_TRUE(f.c->IsRoutineRunning("LoseTime"));
    f.c->StopRoutine("LoseTime");
    EXPECT_FALSE(f.c->IsRoutineRunning("LoseTime"));
    f.Frames(120);
    EXPECT_EQ(f.c->ticks, 1);

    f.c->StartRoutine("LoseTime", f.c->CountSeconds());
    f.c->StartRoutine("LoseTime", f.c->CountSeconds());  // replaces, does not double the count
    // One tick from the first routine plus one first step for each of the two restarts.
    EXPECT_EQ(f.c->ticks, 3);
    f.Frames(60);
    // Only the surviving routine adds a tick after 60 frames; two live ones would give 5.
    EXPECT_EQ(f.c->ticks, 4);
}

TEST(RoutineTest, NextFrameResumesOncePerFrameEvenWhenPaused) {
    RoutineFixture f;
    f.c->StartRoutine("frames", f.c->CountFrames());
    f.engine.time().timeScale = 0.0f;
    f.Frames(10);
    // One count inside StartRoutine plus ten resumes.
    EXPECT_EQ(f.c->frames, 11);
}

TEST(RoutineTest, ARoutineCanStopItselfAndDeactivationStopsRoutines) {
    RoutineFixture f;
    f.c->StartRoutine("self", f.c->StopSelf());
    f.Frames(5);
    EXPECT_EQ(f.c->ticks, 1);

    f.c->StartRoutine("LoseTime", f.c->CountSeconds());
    f.c->gameObject().SetActive(false);
    EXPECT_FALSE(f.c->IsRoutineRunning("LoseTime"));
}

}  // namespace
