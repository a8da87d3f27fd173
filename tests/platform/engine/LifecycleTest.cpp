/*
 * Runs small scenes frame by frame and checks when the engine calls component hooks: waking,
 * starting, updating, fixed steps and destruction. Probe and Orderly append to the one vector that
 * gCalls points at, so a test reads call order as positions in that vector. Both write through the
 * pointer unchecked, so it must be set before an engine runs and stay valid until that engine is
 * torn down.
 */
#include <gtest/gtest.h>

#include <optional>

#include "EngineFixture.h"

namespace {

// LifecycleTest points this at its own vector in SetUp. Engines there are locals of the test body,
// destroyed before TearDown clears the pointer, so hooks fired by engine teardown still have
// somewhere to write.
std::vector<std::string>* gCalls = nullptr;

class Probe : public cp::Component {
public:
    // The order is set during construction, so it is already in place when the first hook is due.
    explicit Probe(std::string tag, int order = 0) : tag_(std::move(tag)) { SetExecutionOrder(order); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    // Counted rather than noted, so the call list holds only one-off lifecycle events and stays
    // short over many frames.
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDestroy() override { Note("OnDestroy"); }
    int updates = 0;
    int fixedUpdates = 0;

private:
    void Note(const char* hook) { gCalls->push_back(tag_ + "." + hook); }
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls = &calls; }
    void TearDown() override { gCalls = nullptr; }
    std::vector<std::string> calls;
    // Gives v.size() when the entry is absent, so comparing the result with calls.size() asks
    // whether a hook ran at all.
    static size_t IndexOf(const std::vector<std::string>& v, const std::string& s) {
        return static_cast<size_t>(std::find(v.begin(), v.end(), s) - v.begin());
    }
};

TEST_F(LifecycleTest, EveryAwakeRunsBeforeAnyStartAndStartFollowsExecutionOrder) {
    EngineFixture f([](cp::Scene& s) {
        // Creation order (100, -5, 0) differs from execution order on purpose: Awake should follow
        // the first, while Start should run as first, plain, late.
        s.CreateObject("a").AddComponent<Probe>("late", 100);
        s.CreateObject("b").AddComponent<Probe>("first", -5);
        s.CreateObject("c").AddComponent<Probe>("plain");
    });
    f.Frames(1);
    size_t lastAwake = 0, firstStart = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].ends_with(".Awake")) lastAwake = i;
        if (calls[i].ends_with(".Start")) firstStart = std::min(firstStart, i);
    }
    EXPECT_LT(lastAwake, firstStart);
    // Awake in scene order, Start by execution order.
    EXPECT_LT(IndexOf(calls, "late.Awake"), IndexOf(calls, "first.Awake"));
    EXPECT_LT(IndexOf(calls, "first.Start"), IndexOf(calls, "plain.Start"));
    EXPECT_LT(IndexOf(calls, "plain.Start"), IndexOf(calls, "late.Start"));
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsGetNoCalls) {
    Probe* hidden = nullptr;
    Probe* disabled = nullptr;
    Probe* child = nullptr;
    EngineFixture f([&](cp::Scene& s) {
        auto& h = s.CreateObject("hidden");
        hidden = &h.AddComponent<Probe>("hidden");
        child = &s.CreateObject("child", &h).AddComponent<Probe>("child");
        // Switched off while the scene is still being built, before the first frame could wake the
        // object or its child.
        h.SetActive(false);
        auto& d = s.CreateObject("disabled");
        disabled = &d.AddComponent<Probe>("disabled");
        disabled->SetEnabled(false);
    });
    f.Frames(30);
    EXPECT_EQ(IndexOf(calls, "hidden.Awake"), calls.size());
    EXPECT_EQ(IndexOf(calls, "child.Awake"), calls.size());
    EXPECT_EQ(hidden->updates + hidden->fixedUpdates + child->updates, 0);
    // A disabled component wakes with its object but never starts or updates.
    EXPECT_NE(IndexOf(calls, "disabled.Awake"), calls.size());
    EXPECT_EQ(IndexOf(calls, "disabled.Start"), calls.size());
    EXPECT_EQ(disabled->updates, 0);

    // Activating the parent wakes and starts the subtree; the search by name then finds it.
    EXPECT_EQ(f.scene().Find("child"), nullptr);
    hidden->gameObject().SetActive(true);
    f.Frames(1);
    EXPECT_NE(IndexOf(calls, "child.Start"), calls.size());
    EXPECT_EQ(child->updates, 1);
    EXPECT_NE(f.scene().Find("child"), nullptr);

    hidden->gameObject().SetActive(false);
    // No frame runs after SetActive(false), so OnDisable has to reach the child within that call.
    EXPECT_NE(IndexOf(calls, "child.OnDisable"), calls.size());
}

/// Notes each Update; the first one may attach another Orderly to a new object.
class Orderly : public cp::Component {
public:
    explicit Orderly(std::string tag, int order = 0) : tag_(std::move(tag)) { SetExecutionOrder(order); }
    void Update() override {
        gCalls->push_back(tag_);
        // Resetting spawn makes this happen once. The new Orderly has no spawn of its own, so
        // there is no chain, and its order of -10 sorts it ahead of "early" at -5.
        if (spawn) {
            scene().CreateObject("spawned").AddComponent<Orderly>(*spawn, -10);
            spawn.reset();
        }
    }
    std::optional<std::string> spawn;

private:
    std::string tag_;
};

TEST_F(LifecycleTest, UpdatesFollowExecutionOrderHoweverLateAComponentStarts) {
    Orderly* plain = nullptr;
    cp::GameObject* hidden = nullptr;
    EngineFixture f([&](cp::Scene& s) {
        s.CreateObject("late").AddComponent<Orderly>("late", 100);
        hidden = &s.CreateObject("hidden");
        hidden->AddComponent<Orderly>("early", -5);
        hidden->SetActive(false);
        plain = &s.CreateObject("plain").AddComponent<Orderly>("plain");
    });
    f.Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "late"}));
    // Woken after the others started: still first.
    hidden->SetActive(true);
    calls.clear();
    f.Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "plain", "late"}));
    // Attached during an Update pass: not in that pass, first from the next frame on.
    plain->spawn = "spawned";
    calls.clear();
    f.Frames(2);
    // Three entries come from the frame that spawns and four from the next.
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "plain", "late", "spawned", "early", "plain", "late"}));
    // Destroyed: gone from the passes after the frame it was destroyed in.
    f.scene().Destroy(hidden->GetComponent<Orderly>()->gameObject());
    f.Frames(1);
    // Drops what was noted in the frame that carried out the destruction; only the following pass
    // is compared.
    calls.clear();
    f.Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawned", "plain", "late"}));
}

TEST_F(LifecycleTest, DestructionIsQueuedToTheEndOfTheFrame) {
    class Killer : public cp::Component {
    public:
        cp::GameObject* victim = nullptr;
        void Update() override {
            if (victim) {
                scene().Destroy(*victim);
                stillThere = scene().FindIncludingInactive("victim") != nullptr;
                // Cleared so that Destroy is asked for once and no pointer is kept to an object
                // about to be freed.
                victim = nullptr;
            }
        }
        bool stillThere = false;
    };
    Killer* k = nullptr;
    EngineFixture f([&](cp::Scene& s) {
        auto& v = s.CreateObject("victim");
        v.AddComponent<Probe>("victim");
        k = &s.CreateObject("killer").AddComponent<Killer>();
        k->victim = &v;
    });
    f.Frames(1);
    EXPECT_FALSE(k->stillThere);  // marked at once: lookups no longer see it
    EXPECT_EQ(f.scene().FindIncludingInactive("victim"), nullptr);
    // OnDestroy arrives within the same single frame in which Destroy was called.
    EXPECT_NE(IndexOf(calls, "victim.OnDestroy"), calls.size());
}

TEST(TimeTest, FixedStepsFollowScaledTimeAndPauseStopsThemButNotUpdate) {
    Probe* p = nullptr;
    static std::vector<std::string> sink;  // outlives the engine, whose teardown still reports
    // A plain TEST has no SetUp to do this, and Probe needs the pointer as soon as it wakes.
    gCalls = &sink;
    EngineFixture f([&](cp::Scene& s) { p = &s.CreateObject("p").AddComponent<Probe>("p"); });
    f.Frames(60);
    EXPECT_EQ(p->fixedUpdates, 50);  // one second of 1/60 s frames at 0.02 s steps
    EXPECT_EQ(p->updates, 60);

    f.engine.time().timeScale = 0.5f;
    f.Frames(60);
    // 60 frames at half speed are 0.5 s of scaled time, so 25 more steps of 0.02 s: 50 + 25 = 75.
    EXPECT_EQ(p->fixedUpdates, 75);

    f.engine.time().timeScale = 0.0f;
    double before = f.engine.time().time();
    f.Frames(60);
    EXPECT_EQ(p->fixedUpdates, 75);
    // Update ran in all three batches of 60 frames, the paused one included.
    EXPECT_EQ(p->updates, 180);
    EXPECT_EQ(f.engine.time().time(), before);
    EXPECT_EQ(f.engine.time().deltaTime(), 0.0f);
}

}  // namespace
