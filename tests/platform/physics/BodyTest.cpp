#include <gtest/gtest.h>

#include "platform/physics/PhysicsFixture.h"

using namespace cp;
using namespace phys_test;

TEST(Body, FallsAndRestsOnABox) {
    Rigidbody* rb = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        rb = &DynamicBox(s, "Crate", {0, 3, 0}, {1, 1, 1}, 5.0f);
    });
    f.Frames(30);
    EXPECT_LT(rb->transform().position().y, 3.0f);
    f.Frames(240);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(rb->velocity().Length(), 0.1f);
}
