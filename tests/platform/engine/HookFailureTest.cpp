// A hook that throws is logged once with its object and hook (or routine) name, and the frame,
// the other components and the thrower's later frames carry on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "EngineFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

namespace {

class Thrower : public cp::Component {
public:
    bool throwInStart = false, throwInUpdate = false, throwInLate = false;
    int updates = 0, lates = 0;
    void Start() override {
        if (throwInStart) throw std::runtime_error("start broke");
    }
    void Update() override {
        ++updates;
        if (throwInUpdate) throw std::runtime_error("update broke");
    }
    void LateUpdate() override {
        ++lates;
        if (throwInLate) throw 42;  // not even an exception class
    }
    cp::Routine Faulty() {
        co_await cp::NextFrame{};
        throw std::runtime_error("routine broke");
    }
};

int LinesWith(const cp::Log& log, const std::string& text) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.text.find(text) != std::string::npos;
    return n;
}

TEST(HookFailure, EachFailingHookIsLoggedOnceAndEveryoneElseCarriesOn) {
    Thrower *bad = nullptr, *good = nullptr;
    EngineFixture f([&](cp::Scene& s) {
        bad = &s.CreateObject("Bad").AddComponent<Thrower>();
        bad->throwInStart = bad->throwInUpdate = bad->throwInLate = true;
        good = &s.CreateObject("Good").AddComponent<Thrower>();
    });
    f.Frames(10);
    EXPECT_EQ(LinesWith(f.engine.log(), "Start of 'Bad' failed: start broke"), 1);
    EXPECT_EQ(LinesWith(f.engine.log(), "Update of 'Bad' failed: update broke"), 1);
    EXPECT_EQ(LinesWith(f.engine.log(), "LateUpdate of 'Bad' failed: unknown error"), 1);
    EXPECT_EQ(LinesWith(f.engine.log(), "'Good'"), 0);
    // The thrower keeps its later frames, and the hooks after it in the same frame still ran.
    EXPECT_EQ(bad->updates, 10);
    EXPECT_EQ(bad->lates, 10);
    EXPECT_EQ(good->updates, 10);
    EXPECT_EQ(good->lates, 10);
}

TEST(HookFailure, ARoutineThatThrowsEndsAndIsLoggedWithItsName) {
    Thrower* t = nullptr;
    EngineFixture f([&](cp::Scene& s) { t = &s.CreateObject("Timer").AddComponent<Thrower>(); });
    f.Frames(1);
    t->StartRoutine("LoseTime", t->Faulty());
    EXPECT_TRUE(t->IsRoutineRunning("LoseTime"));
    f.Frames(5);
    EXPECT_FALSE(t->IsRoutineRunning("LoseTime"));
    EXPECT_EQ(LinesWith(f.engine.log(), "routine LoseTime of 'Timer' failed: routine broke"), 1);
    EXPECT_EQ(t->updates, 6);
}

}  // namespace
