// Two fresh worlds fed the same inputs end bit-identical.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/physics/PhysicsFixture.h"

using namespace cp;
using namespace phys_test;

namespace {

struct Pose {
    Vec3 p;
    Quat q;
};

// A car that drives, steers and brakes through a pile of boxes for 30 s.
std::vector<Pose> DriveThroughCrates() {
    Chassis car;
    std::vector<Rigidbody*> crates;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        for (int i = 0; i < 12; ++i)
            crates.push_back(&DynamicBox(s, "Crate",
                                         {static_cast<float>(i % 3) - 1.0f, 0.5f + static_cast<float>(i / 3), 15.0f},
                                         {0.9f, 0.9f, 0.9f}, 40.0f));
        StaticBox(s, "Kerb", {3, 0.1f, 8}, {1, 0.2f, 6}, Quat::AngleAxis(10, Vec3::Up()));
        car = MakeChassis(s, {0, 0.6f, 0});
    });
    f.Frames(1, 0.02f);
    for (int step = 0; step < 1500; ++step) {
        float t = static_cast<float>(step) * 0.02f;
        car.Motor(t < 12 ? 350.0f : (t < 20 ? -200.0f : 0.0f));
        car.Steer(t > 4 && t < 9 ? 15.0f : (t > 14 && t < 18 ? -25.0f : 0.0f));
        car.Brake(t > 25 ? 3000.0f : 0.0f);
        f.Frames(1, 0.02f);
    }
    std::vector<Pose> out;
    out.push_back({car.body->transform().position(), car.body->transform().rotation()});
    for (auto* c : crates) out.push_back({c->transform().position(), c->transform().rotation()});
    for (auto* w : car.wheels) {
        Pose p;
        w->GetWorldPose(p.p, p.q);
        out.push_back(p);
    }
    return out;
}

}  // namespace

TEST(Determinism, TwoFreshWorldsGiveBitIdenticalPoses) {
    auto a = DriveThroughCrates();
    auto b = DriveThroughCrates();
    ASSERT_EQ(a.size(), b.size());
    // the run did something: the car left the start and crates were pushed about
    EXPECT_GT((a[0].p - Vec3{0, 0.6f, 0}).Length(), 10.0f);
    float pushed = 0.0f;
    for (size_t i = 1; i <= 12; ++i) pushed = std::max(pushed, std::fabs(a[i].p.z - 15.0f));
    EXPECT_GT(pushed, 0.5f);
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        // Bit for bit, on purpose: -0 against 0 or two NaNs would be a difference in the run.
        EXPECT_EQ(std::memcmp(&a[i].p, &b[i].p, sizeof(Vec3)), 0);  // NOLINT(bugprone-suspicious-memory-comparison)
        EXPECT_EQ(std::memcmp(&a[i].q, &b[i].q, sizeof(Quat)), 0);  // NOLINT(bugprone-suspicious-memory-comparison)
    }
}
