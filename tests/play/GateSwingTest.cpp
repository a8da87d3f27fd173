// A bay's gate swings open about its own z axis when its animator says "open", at a steady rate
// on unscaled time, and back when cleared; a gate turned in its bay keeps that turn.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayFixture.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Animator.h"
#include "play/GateSwing.h"

namespace carpark::test {
namespace {

struct GateRig : PlayFixture {
    cp::Animator* anim = nullptr;
    GateSwing* swing = nullptr;
    cp::GameObject* gate = nullptr;
    void Build(cp::Vec3 bayEuler) {
        Load([this, bayEuler](cp::Scene& s) {
            auto& bay = s.CreateObject("Bay");
            bay.transform().SetEulerAngles(bayEuler);
            gate = &s.CreateObject("BayGate", &bay);
            gate->transform().SetLocalPosition({0, 0, 2.8f});
            anim = &gate->AddComponent<cp::Animator>();
            swing = &gate->AddComponent<GateSwing>();
        });
    }
    /// Where the top of a 1.6 m upright post on the gate is, in the world.
    cp::Vec3 Top() { return gate->transform().TransformPoint({0, 1.6f, 0}); }
};

TEST(GateSwingTest, OpensInTwoThirdsOfASecondAboutItsZAxisAndCloses) {
    GateRig r;
    r.Build({0, 0, 0});
    const cp::Vec3 closedTop = r.Top();
    r.Frames(10);
    EXPECT_EQ(r.swing->phase(), 0.0f);
    r.anim->SetBool("open", true);
    r.Frames(20);  // 1/3 s: half way
    EXPECT_NEAR(r.swing->phase(), 0.5f, 0.03f);
    r.Frames(30);
    EXPECT_EQ(r.swing->phase(), 1.0f);
    // Turned 80° about z: the top leans sideways, its height falls to cos 80°, and it stays in
    // the gate's own xy plane.
    cp::Vec3 top = r.Top();
    EXPECT_NEAR(top.y, 1.6f * std::cos(80.0f * cp::kDeg2Rad), 1e-3f);
    EXPECT_NEAR(std::fabs(top.x), 1.6f * std::sin(80.0f * cp::kDeg2Rad), 1e-3f);
    EXPECT_NEAR(top.z, closedTop.z, 1e-4f);
    r.anim->SetBool("open", false);
    r.Frames(60);
    EXPECT_EQ(r.swing->phase(), 0.0f);
    top = r.Top();
    EXPECT_NEAR(top.x, closedTop.x, 1e-4f);
    EXPECT_NEAR(top.y, closedTop.y, 1e-4f);
}

TEST(GateSwingTest, FollowsOpenWhateverElseTheAnimatorHoldsAndWhenever) {
    // The gate reads "open" by a slot taken at start; parameters added before and after it, and
    // "open" written only later, must not move what it reads.
    GateRig r;
    r.Build({0, 0, 0});
    r.anim->SetBool("lit", true);
    r.Frames(2);
    r.anim->SetInteger("stage", 3);
    r.anim->SetBool("shut", true);
    r.Frames(30);
    EXPECT_EQ(r.swing->phase(), 0.0f);
    r.anim->SetBool("open", true);
    r.Frames(45);
    EXPECT_EQ(r.swing->phase(), 1.0f);
    EXPECT_TRUE(r.anim->GetBool("lit"));
    EXPECT_EQ(r.anim->GetInteger("stage"), 3);
    r.anim->SetBool("open", false);
    r.Frames(45);
    EXPECT_EQ(r.swing->phase(), 0.0f);
}

TEST(GateSwingTest, PausedGameStillFinishesTheSwing) {
    GateRig r;
    r.Build({0, 0, 0});
    r.anim->SetBool("open", true);
    r.engine.time().timeScale = 0.0f;
    r.Frames(45);
    EXPECT_EQ(r.swing->phase(), 1.0f);
}

TEST(GateSwingTest, GateInATurnedBaySwingsInItsOwnPlane) {
    GateRig r;
    r.Build({0, 90, 0});
    const cp::Vec3 closedTop = r.Top();
    r.anim->SetBool("open", true);
    r.Frames(60);
    cp::Vec3 top = r.Top();
    // The bay faces +x: the gate's plane is now the world's zy plane.
    EXPECT_NEAR(top.x, closedTop.x, 1e-3f);
    EXPECT_NEAR(std::fabs(top.z - closedTop.z), 1.6f * std::sin(80.0f * cp::kDeg2Rad), 1e-3f);
}

}  // namespace
}  // namespace carpark::test
