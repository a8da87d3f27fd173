// Bodies drawn between their last two physics steps: smooth at any frame rate, and the
// simulation exactly what it is without.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine/Interpolation.h"
#include "platform/physics/PhysicsFixture.h"

using namespace cp;
using namespace phys_test;

namespace {

/// A body gliding in space at 6 m/s along x and turning about y, with a child 2 m ahead of it.
struct Glider {
    EngineFixture f;
    Rigidbody* body = nullptr;
    Transform* child = nullptr;
    explicit Glider(bool interpolated)
        : f([&](Scene& s) {
              auto& g = s.CreateObject("Glider");
              body = &g.AddComponent<Rigidbody>();
              body->useGravity = false;
              body->angularDamping = 0.0f;
              g.AddComponent<SphereCollider>();
              if (interpolated) g.AddComponent<InterpolatedMotion>();
              auto& nose = s.CreateObject("Nose", &g);
              nose.transform().SetLocalPosition({0, 0, 2});
              child = &nose.transform();
          }) {
        f.Frames(1, 0.02f);
        body->SetVelocity({6, 0, 0});
        body->SetAngularVelocity({0, 0.5f, 0});
    }
};

struct Rate {
    float hz;
};

class DrawnMotion : public ::testing::TestWithParam<Rate> {};

TEST_P(DrawnMotion, AdvancesByOneFrameOfMotionEveryFrame) {
    const float dt = 1.0f / GetParam().hz;
    Glider g(true);
    Transform& t = g.body->transform();
    g.f.Frames(10, dt);
    int stillStepped = 0;
    Vec3 lastStepped = t.position(), lastDrawn = t.drawnPosition();
    for (int i = 0; i < 120; ++i) {
        g.f.Frames(1, dt);
        const Vec3 stepped = t.position(), drawn = t.drawnPosition();
        if (stepped == lastStepped) ++stillStepped;
        // Smooth: each frame moves it by the frame's share of its motion, no more, no less.
        EXPECT_NEAR(drawn.x - lastDrawn.x, 6.0f * dt, 1e-3f) << "frame " << i;
        // Drawn a fraction of a step behind the physics, never ahead of it.
        EXPECT_LE(drawn.x, stepped.x + 1e-4f);
        EXPECT_GT(drawn.x, stepped.x - 6.0f * 0.02f - 1e-4f);
        // The child rides along on the drawn pose.
        Vec3 p;
        Quat q;
        t.GetDrawnPose(p, q);
        const Vec3 nose = g.child->drawnPosition();
        EXPECT_NEAR((nose - (p + q * Vec3{0, 0, 2})).Length(), 0.0f, 1e-4f);
        lastStepped = stepped;
        lastDrawn = drawn;
    }
    // What it mends: above 50 frames a second some frames have no step, and the stepped pose
    // stands still on them.
    EXPECT_GT(stillStepped, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, DrawnMotion, ::testing::Values(Rate{60}, Rate{90}, Rate{120}),
                         [](const auto& i) { return std::to_string(static_cast<int>(i.param.hz)) + "Hz"; });

/// Puts the body somewhere else from its Update, as a game's reset would.
class Resetter : public Component {
public:
    Rigidbody* body = nullptr;
    bool armed = false;
    void Update() override {
        if (armed) body->MovePosition({50, 0, 0});
        armed = false;
    }
};

TEST(DrawnMotionTest, AMoveBetweenStepsAndAPauseAreDrawnAsTheyAre) {
    Glider g(true);
    Transform& t = g.body->transform();
    auto& reset = g.f.scene().CreateObject("Reset").AddComponent<Resetter>();
    reset.body = g.body;
    g.f.Frames(7, 1.0f / 60.0f);
    // A reset outside the steps is no motion to smooth over: drawn exactly where it now is.
    reset.armed = true;
    g.f.Frames(1, 1.0f / 60.0f);
    EXPECT_EQ(t.position().x, 50.0f);
    EXPECT_EQ(t.drawnPosition(), t.position());
    g.f.Frames(3, 1.0f / 60.0f);
    EXPECT_GT(t.drawnPosition().x, 50.0f);
    // Paused: no steps and the drawn pose holds still.
    g.f.engine.time().timeScale = 0.0f;
    const Vec3 held = t.drawnPosition();
    g.f.Frames(5, 1.0f / 60.0f);
    EXPECT_EQ(t.drawnPosition(), held);
    // Switched off: drawn as stepped.
    g.body->gameObject().GetComponent<InterpolatedMotion>()->SetEnabled(false);
    EXPECT_EQ(t.drawnPosition(), t.position());
}

TEST(DrawnMotionTest, FollowsItsObjectSwitchedOffAndOnAndAnotherDestroyed) {
    Glider g(true);
    Rigidbody& crate = DynamicBox(g.f.scene(), "Crate", {0, 40, 0}, {1, 1, 1}, 10.0f);
    crate.gameObject().AddComponent<InterpolatedMotion>();
    // Frames of the next `n` at 60 Hz on which `t` is drawn off its stepped pose.
    auto drawnOff = [&](const Transform& t, int n) {
        int off = 0;
        for (int i = 0; i < n; ++i) {
            g.f.Frames(1, 1.0f / 60.0f);
            if (!(t.drawnPosition() == t.position())) ++off;
        }
        return off;
    };
    Transform& t = g.body->transform();
    EXPECT_GT(drawnOff(t, 12), 0);
    GameObject& glider = g.body->gameObject();
    glider.SetActive(false);
    EXPECT_EQ(t.drawnPosition(), t.position());
    EXPECT_EQ(drawnOff(t, 12), 0);
    glider.SetActive(true);
    EXPECT_GT(drawnOff(t, 12), 0);
    // The falling crate goes on being smoothed when the glider is gone.
    g.f.scene().Destroy(glider);
    EXPECT_GT(drawnOff(crate.transform(), 12), 0);
}

struct Snapshot {
    std::vector<float> values;
    void Add(Vec3 v) { values.insert(values.end(), {v.x, v.y, v.z}); }
    void Add(Quat q) { values.insert(values.end(), {q.x, q.y, q.z, q.w}); }
};

// A car driving and steering through crates at 60 frames a second, everything that moves recorded.
Snapshot DriveThroughCrates(bool interpolated, int& framesDrawnOffStep) {
    Chassis car;
    std::vector<Rigidbody*> crates;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        for (int i = 0; i < 9; ++i)
            crates.push_back(&DynamicBox(s, "Crate",
                                         {static_cast<float>(i % 3) - 1.0f, 0.5f + static_cast<float>(i / 3), 12.0f},
                                         {0.9f, 0.9f, 0.9f}, 40.0f));
        car = MakeChassis(s, {0, 0.6f, 0});
        if (interpolated) {
            car.body->gameObject().AddComponent<InterpolatedMotion>();
            for (auto* c : crates) c->gameObject().AddComponent<InterpolatedMotion>();
        }
    });
    f.Frames(1);  // builds the scene
    Snapshot snap;
    framesDrawnOffStep = 0;
    for (int frame = 0; frame < 900; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        car.Motor(t < 8 ? 350.0f : -150.0f);
        car.Steer(t > 3 && t < 6 ? 15.0f : 0.0f);
        f.Frames(1);
        const Transform& ct = car.body->transform();
        if (!(ct.drawnPosition() == ct.position())) ++framesDrawnOffStep;
        snap.Add(ct.position());
        snap.Add(ct.rotation());
        snap.Add(car.body->velocity());
        for (auto* c : crates) {
            snap.Add(c->transform().position());
            snap.Add(c->transform().rotation());
        }
        for (auto* w : car.wheels) snap.values.push_back(w->rpm());
    }
    return snap;
}

TEST(DrawnMotionTest, TheSimulationIsBitIdenticalWithAndWithoutIt) {
    int offWith = 0, offWithout = 0;
    const Snapshot with = DriveThroughCrates(true, offWith);
    const Snapshot without = DriveThroughCrates(false, offWithout);
    ASSERT_EQ(with.values.size(), without.values.size());
    EXPECT_EQ(std::memcmp(with.values.data(), without.values.data(), with.values.size() * sizeof(float)), 0);
    // It did draw the car off its stepped pose, and only when asked to.
    EXPECT_GT(offWith, 600);
    EXPECT_EQ(offWithout, 0);
}

}  // namespace
