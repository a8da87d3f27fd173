// Bodies, compound shapes, static scenery and ray casts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/PhysicsFixture.h"

using namespace cp;
using namespace phys_test;

namespace {
// One frame of 0.02 s makes one physics step; the step count in the first test confirms this.
void Steps(EngineFixture& f, int n) { f.Frames(n, 0.02f); }
}  // namespace

TEST(Body, FallsAndRestsOnABox) {
    Rigidbody* rb = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        // The block is 1 m tall and centred at 0.5, so its top is at 1. The crate's half height of
        // 0.5 then puts its centre at 1.5 when it rests.
        StaticBox(s, "Block", {0, 0.5f, 0}, {2, 1, 2});
        rb = &DynamicBox(s, "Crate", {0.2f, 4, 0}, {1, 1, 1}, 5.0f);
    });
    Steps(f, 20);
    // 20 steps are 0.4 s of fall, so the crate is still in the air and moving down.
    EXPECT_LT(rb->transform().position().y, 3.5f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    Steps(f, 200);
    EXPECT_NEAR(rb->transform().position().y, 1.5f, 0.03f) << "on top of the block";
    EXPECT_LT(rb->velocity().Length(), 0.05f);
    EXPECT_EQ(PhysicsOf(f.scene()).steps(), 220);
}

TEST(Body, ForcesActInTheNextStepOnly) {
    Rigidbody* rb = nullptr;
    EngineFixture f([&](Scene& s) {
        auto& g = s.CreateObject("Puck");
        rb = &g.AddComponent<Rigidbody>();
        rb->mass = 2.0f;
        // With gravity off and nothing else in the scene, velocity changes come from the applied
        // forces alone.
        rb->useGravity = false;
        g.AddComponent<SphereCollider>();
    });
    Steps(f, 1);
    rb->AddForce({10, 0, 0});  // 5 m/s² for one 0.02 s step
    Steps(f, 1);
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f);
    Steps(f, 1);
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f) << "the force was used up";
    // off-centre: the same push also spins it
    rb->AddForceAtPosition({0, 0, 10}, rb->worldCenterOfMass() + Vec3{0.5f, 0, 0});
    Steps(f, 1);
    // The linear part ignores the offset: 10 N / 2 kg * 0.02 s = 0.1. The spin comes from the 0.5
    // m lever arm, a torque of 5 N m about the vertical axis.
    EXPECT_NEAR(rb->velocity().z, 0.1f, 1e-5f);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.1f);
    // A NaN that reached the velocity would stay there, since any later sum with it is NaN too.
    // The velocity has to remain finite after such a force.
    rb->AddForce({NAN, 0, 0});
    Steps(f, 1);
    EXPECT_TRUE(std::isfinite(rb->velocity().x));
}

TEST(Body, MovingTheObjectTeleportsTheBody) {
    Rigidbody* rb = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        rb = &DynamicBox(s, "Crate", {0, 0.5f, 0}, {1, 1, 1});
    });
    Steps(f, 50);
    // a script resets the object (as a car reset does), then a body call does the same
    rb->transform().SetPositionAndRotation({20, 0.5f, 5}, Quat::AngleAxis(90, Vec3::Up()));
    // Stepping on shows that the simulation took over the new pose; a body still at its old place
    // would write that pose back to the transform.
    Steps(f, 10);
    EXPECT_NEAR(rb->transform().position().x, 20.0f, 0.01f);
    EXPECT_NEAR(rb->transform().position().z, 5.0f, 0.01f);
    EXPECT_NEAR(rb->transform().eulerAngles().y, 90.0f, 0.5f);
    rb->MovePosition({-10, 0.5f, 0});
    // MovePosition must show in the transform before any step has run. The check after ten more
    // steps proves that the body moved as well.
    EXPECT_NEAR(rb->transform().position().x, -10.0f, 1e-4f);
    Steps(f, 10);
    EXPECT_NEAR(rb->transform().position().x, -10.0f, 0.01f);
}

TEST(Body, CentreOfMassMovesTheBalanceNotTheObject) {
    Rigidbody* rb = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        rb = &DynamicBox(s, "Plank", {0, 0.1f, 0}, {4, 0.2f, 0.4f}, 10.0f);
    });
    Steps(f, 20);
    Vec3 before = rb->transform().position();
    rb->SetCenterOfMass({1.0f, 0, 0});
    // The plank is not turned, so the local offset of 1 m along x is also the world offset.
    EXPECT_NEAR((rb->worldCenterOfMass() - (before + Vec3{1, 0, 0})).Length(), 0.0f, 1e-4f);
    // The new centre of mass is 1 m from the middle of a plank that reaches 2 m either way, so it
    // is still supported and should not tip.
    Steps(f, 20);
    EXPECT_LT((rb->transform().position() - before).Length(), 0.01f) << "changing it does not move the plank";
}

TEST(Body, InactiveObjectsHaveNoPhysics) {
    Rigidbody* rb = nullptr;
    EngineFixture f([&](Scene& s) { rb = &DynamicBox(s, "Crate", {0, 10, 0}, {1, 1, 1}); });
    Steps(f, 10);
    // Ten steps of falling give the crate a speed, so that a velocity lost during the pause would
    // be noticed.
    float y = rb->transform().position().y;
    Vec3 v = rb->velocity();
    rb->gameObject().SetActive(false);
    Steps(f, 50);
    // Exact equality, because no step may touch the object while it is inactive.
    EXPECT_EQ(rb->transform().position().y, y);
    rb->gameObject().SetActive(true);
    // Read before the next step, since gravity would already have changed the speed by then.
    EXPECT_NEAR(rb->velocity().y, v.y, 1e-5f) << "it keeps the speed it had";
    Steps(f, 10);
    EXPECT_LT(rb->transform().position().y, y);
}

TEST(Body, ADisabledBodyLeavesItsCollidersAsScenery) {
    Rigidbody* crate = nullptr;
    Rigidbody* ball = nullptr;
    EngineFixture f([&](Scene& s) {
        crate = &DynamicBox(s, "Crate", {0, 0, 0}, {2, 1, 2});
        crate->useGravity = false;
        ball = &DynamicBox(s, "Ball", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    });
    Steps(f, 1);
    // Only the Rigidbody is disabled; the object and its BoxCollider stay active, so the box has
    // to remain in the world as something to land on.
    crate->SetEnabled(false);
    Steps(f, 150);
    // The crate's top is at 0.5 and the ball, itself a box 0.5 m wide, adds a half height of 0.25.
    EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.03f) << "the ball rests on the crate's box";
    EXPECT_EQ(crate->transform().position().y, 0.0f);
}

TEST(Body, KinematicBodiesFollowTheirObjectAndPush) {
    Rigidbody* pusher = nullptr;
    Rigidbody* crate = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        auto& p = s.CreateObject("Pusher");
        p.transform().SetPosition({-3, 0.5f, 0});
        pusher = &p.AddComponent<Rigidbody>();
        pusher->isKinematic = true;
        p.AddComponent<BoxCollider>();
        crate = &DynamicBox(s, "Crate", {0, 0.5f, 0}, {1, 1, 1});
    });
    Steps(f, 10);
    for (int i = 0; i < 100; ++i) {
        // 0.04 m in each 0.02 s step is 2 m/s. The last i is 99, which puts the pusher at -3 +
        // 3.96 = 0.96.
        pusher->transform().SetPosition({-3.0f + 0.04f * static_cast<float>(i), 0.5f, 0});
        Steps(f, 1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.96f, 1e-4f);
    EXPECT_NEAR(pusher->velocity().x, 2.0f, 0.05f) << "its speed comes from how it was moved";
    // The pusher's front face ends at 0.96 + 0.5 = 1.46, so a crate that was pushed and not passed
    // through has its centre well beyond 1.2.
    EXPECT_GT(crate->transform().position().x, 1.2f);
}

TEST(Body, CollidersAddedLaterJoinTheCompound) {
    Rigidbody* rb = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        rb = &DynamicBox(s, "Cart", {0, 3, 0}, {1, 0.2f, 1});
    });
    // One step first, so that the cart is simulated without its leg and the new collider has to be
    // added to an existing body.
    Steps(f, 1);
    auto& leg = f.scene().CreateObject("Leg", &rb->gameObject());
    // At 1.8 m tall the leg runs from 0.1 to 1.9 m below the cart's centre, so its top meets the
    // cart's underside.
    leg.transform().SetLocalPosition({0, -1.0f, 0});
    // it wakes as it is added, and is sized only after that
    leg.AddComponent<BoxCollider>().size = {0.2f, 1.8f, 0.2f};
    Steps(f, 200);
    // it stands on its 1.8 m leg, whose foot is 1.9 m below the cart
    EXPECT_NEAR(rb->transform().position().y, 1.9f, 0.05f);
}

TEST(StaticMesh, ABallRollsDownARamp) {
    Rigidbody* ball = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        auto& ramp = s.CreateObject("Ramp");
        auto& m = ramp.AddComponent<MeshCollider>();
        // a 10 m long ramp rising to 2 m towards -Z
        m.vertices = {{-2, 0, 0}, {2, 0, 0}, {2, 2, -10}, {-2, 2, -10}};
        // Two triangles that share the diagonal from vertex 0 to vertex 2.
        m.indices = {0, 2, 1, 0, 3, 2};
        auto& b = s.CreateObject("Ball");
        // The ramp rises 0.2 m per metre, so its surface is at 1.8 here. The ball's underside
        // starts at 2.1 and drops the last 0.3 m.
        b.transform().SetPosition({0, 2.6f, -9});
        ball = &b.AddComponent<Rigidbody>();
        b.AddComponent<SphereCollider>().radius = 0.5f;
    });
    Steps(f, 150);
    // Downhill is +Z; passing -5 means the ball has left the upper half of the ramp.
    EXPECT_GT(ball->transform().position().z, -5.0f) << "it came down the ramp";
    EXPECT_GT(ball->velocity().z, 1.0f);
}

TEST(StaticMesh, ABrokenMeshIsIgnoredWithOneMessage) {
    EngineFixture f([&](Scene& s) {
        auto& g = s.CreateObject("Bad");
        auto& m = g.AddComponent<MeshCollider>();
        m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        // Index 7 points past the three vertices.
        m.indices = {0, 1, 7};
    });
    Steps(f, 3);
    // The rejected mesh leaves no shape behind, so handle stays null.
    EXPECT_EQ(f.scene().Find("Bad")->GetComponent<MeshCollider>()->handle, nullptr);
    int errors = 0;
    // Adds 1 for each log line that names the object. Three steps have run, so a message repeated
    // on every step would push the count above one.
    for (auto& line : f.engine.log().lines()) errors += line.text.find("'Bad'") != std::string::npos;
    EXPECT_EQ(errors, 1);
}

TEST(Raycast, HitsTheNearestSolidColliderAndSkipsTriggersAndTheIgnoredBody) {
    Rigidbody* car = nullptr;
    Collider* roof = nullptr;
    Collider* ground = nullptr;
    EngineFixture f([&](Scene& s) {
        auto& g = Ground(s);
        ground = g.GetComponent<BoxCollider>();
        auto& t = s.CreateObject("Zone");
        t.transform().SetPosition({0, 6, 0});
        auto& tb = t.AddComponent<BoxCollider>();
        // The zone lies across the ray above the roof, so it would be the first hit if triggers
        // counted.
        tb.isTrigger = true;
        auto& c = s.CreateObject("Car");
        c.transform().SetPosition({0, 3, 0});
        car = &c.AddComponent<Rigidbody>();
        // Without gravity the car stays at 3 through the step, which keeps the expected heights
        // exact.
        car->useGravity = false;
        c.AddComponent<BoxCollider>();
        auto& r = s.CreateObject("Roof", &c);
        r.transform().SetLocalPosition({0, 1, 0});
        roof = &r.AddComponent<BoxCollider>();
    });
    Steps(f, 1);
    auto& world = PhysicsOf(f.scene());
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, roof) << "the trigger is not hit; the roof child is told apart";
    // The roof's centre is at 3 + 1 = 4 and its half height is 0.5, so the ray from 10 meets it
    // after 5.5 m.
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Ignoring the car skips its own box and also the roof, because the child's collider belongs
    // to the car's body. The ground is next.
    ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit, car));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, 1, 0}, 20, hit));
    // hit still held the ground from the cast before, so a miss has to reset it.
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, 0, 0}, 20, hit)) << "no direction";
    // From 10 a ray of length 2 ends at 8, well above the roof at 4.5.
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, 2, hit)) << "too short";
}

TEST(Raycast, MeetsBoxesAndSpheresWhereTheirSurfacesAre) {
    // A box turned 30 degrees about Z and lifted, a ball beside it, the ground below both.
    Collider* box = nullptr;
    Collider* ball = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        box = StaticBox(s, "Tilted", {0, 2, 0}, {2, 2, 2}, Quat::AngleAxis(30, {0, 0, 1})).GetComponent<BoxCollider>();
        auto& b = s.CreateObject("Ball");
        b.transform().SetPosition({5, 1, 0});
        ball = &b.AddComponent<SphereCollider>();
    });
    Steps(f, 1);
    auto& world = PhysicsOf(f.scene());
    // The turned up direction, (-0.5, 0.866, 0), is the outward normal of the box's top face.
    const Vec3 faceUp = Quat::AngleAxis(30, {0, 0, 1}) * Vec3::Up();
    struct Case {
        const char* what;
        Vec3 from, dir;
        Collider** expect;  // null: the ground
        float distance;
        Vec3 normal;
    };
    // The first distance comes to 8 - 1.155 = 6.845. The ball's top is at 1.5, which gives 10 -
    // 1.5 = 8.5. The ray that starts inside the box does not hit that box and travels 2 m to the
    // ground's top at 0.
    const Case cases[] = {
        // The top face lies 1 m from the centre along faceUp: the vertical through the centre
        // meets it 1/cos30 above the centre.
        {"down onto the tilted top face", {0, 10, 0}, {0, -1, 0}, &box, 8.0f - 1.0f / std::cos(30 * kDeg2Rad), faceUp},
        {"along the face's normal", Vec3{0, 2, 0} + faceUp * 5.0f, -faceUp, &box, 4.0f, faceUp},
        {"onto the ball", {5, 10, 0}, {0, -1, 0}, &ball, 8.5f, {0, 1, 0}},
        {"from inside the box, out to the ground", {0, 2, 0}, {0, -1, 0}, nullptr, 2.0f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(c.from, c.dir, 20, hit));
        if (c.expect) EXPECT_EQ(hit.collider, *c.expect);
        else EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        // Both normals have unit length, so a dot product near 1 means they point the same way;
        // the tolerance allows about 2.5 degrees.
        EXPECT_NEAR(Dot(hit.normal, c.normal), 1.0f, 1e-3f);
    }
}

// Single Raycast calls serve as the reference: each bundle, with or without a kept look-up, has to
// match them ray by ray.
TEST(Raycast, ABundleGetsEachRaysOwnAnswer) {
    // Scenery of turned boxes and balls, a trigger, a falling crate (its bounds move every step),
    // a body of two boxes and a body to ignore with a wall behind it; bundles of rays through all of it.
    Rigidbody* ignored = nullptr;
    EngineFixture f([&](Scene& s) {
        Ground(s);
        for (int i = 0; i < 36; ++i) {
            // A 6 by 6 grid with 3 m spacing from -7.5 to 7.5, at four heights. For i = 7 this
            // gives (-4.5, 2.3, -4.5).
            const Vec3 at{static_cast<float>(i % 6) * 3.0f - 7.5f, 0.5f + static_cast<float>(i % 4) * 0.6f,
                          static_cast<float>(i / 6) * 3.0f - 7.5f};
            if (i % 5 == 0) {
                auto& b = s.CreateObject("Ball");
                b.transform().SetPosition(at);
                b.AddComponent<SphereCollider>();
            } else {
                StaticBox(s, "Box", at, {1.0f + static_cast<float>(i % 3) * 0.5f, 1.0f, 0.8f},
                          Quat::AngleAxis(static_cast<float>(i) * 17.0f, {0, 1, 0}));
            }
        }
        auto& t = s.CreateObject("Zone");
        t.transform().SetPosition({0, 2, 0});
        t.AddComponent<BoxCollider>().isTrigger = true;
        DynamicBox(s, "Crate", {1.5f, 6.0f, 1.5f}, {1, 1, 1});
        // One body with two colliders, so the collider reported for a hit has to be the right one
        // of the pair.
        auto& c = s.CreateObject("Pair");
        c.transform().SetPosition({-3.0f, 4.0f, 3.0f});
        c.AddComponent<Rigidbody>().useGravity = false;
        c.AddComponent<BoxCollider>();
        auto& r = s.CreateObject("Top", &c);
        r.transform().SetLocalPosition({0, 1, 0});
        r.AddComponent<BoxCollider>();
        auto& ig = s.CreateObject("Ignored");
        ig.transform().SetPosition({0, 1.5f, -4.5f});
        ignored = &ig.AddComponent<Rigidbody>();
        ignored->useGravity = false;
        ig.AddComponent<BoxCollider>();
        // The wall spans x from -1 to 1, y from 0.5 to 2.5 and z from -1.25 to -0.75. The cases at
        // y = 2.5 and x = 1 run exactly along its faces, and the one ending at z = -1.24 reaches 1
        // cm inside.
        StaticBox(s, "Wall", {0, 1.5f, -1.0f}, {2, 2, 0.5f});
    });
    Steps(f, 20);
    auto& world = PhysicsOf(f.scene());
    struct Case {
        const char* what;
        Vec3 from, to;
    };
    const Case cases[] = {
        {"level through the rows", {-9, 1.2f, -9}, {9, 1.2f, 9}},
        {"down from above onto the crate and the pair", {2, 12, 2}, {-4, 0.2f, 4}},
        {"starting inside a box", {-4.5f, 0.6f, -7.5f}, {4, 0.6f, -7.5f}},
        {"short, between boxes", {-6, 2.5f, -6}, {-5, 2.5f, -5}},
        {"past the ignored body", {0, 1.5f, -9}, {0, 1.5f, 0}},
        {"up into the sky", {0, 3, 0}, {1, 30, 1}},
        {"level along the wall's top face", {-3, 2.5f, -1.0f}, {3, 2.5f, -1.0f}},
        {"straight down the wall's side", {1.0f, 6, -1.0f}, {1.0f, -1, -1.0f}},
        {"ending a centimetre into the wall", {0, 1.5f, -3.5f}, {0, 1.5f, -1.24f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 line = c.to - c.from;
        std::vector<Ray> rays;
        // Four parallel rays, the line itself and three shifted copies. Their direction is not
        // normalised; the length is passed separately.
        for (Vec3 o : {Vec3{}, Vec3{0.3f, 0.2f, 0}, Vec3{-0.3f, -0.2f, 0.1f}, Vec3{0, 0.5f, -0.3f}})
            rays.push_back({c.from + o, line, line.Length()});
        // Stops after a quarter of the line, so it must not report something that only its longer
        // neighbours reach.
        rays.push_back({c.from, line, line.Length() * 0.25f});
        rays.push_back({c.from, Vec3{}, 5.0f});  // no direction: no answer
        rays.push_back({c.from, line, 0.0f});    // no length: no answer
        // Each bundle cast on its own, and again from the look-up another bundle round it kept.
        // (one ray corner to corner of a box a metre larger all round than the bundle's)
        const Vec3 lo =
            Vec3{std::min(c.from.x, c.to.x), std::min(c.from.y, c.to.y), std::min(c.from.z, c.to.z)} - Vec3{1, 1, 1};
        const Vec3 hi =
            Vec3{std::max(c.from.x, c.to.x), std::max(c.from.y, c.to.y), std::max(c.from.z, c.to.z)} + Vec3{1, 1, 1};
        // The shifts above are at most 0.5 m on an axis, so the extra metre encloses all the rays
        // of the bundle.
        const std::vector<Ray> wider = {{lo, hi - lo, (hi - lo).Length()}};
        const std::vector<Ray> narrow = {{c.from, line, 0.05f}};  // keeps too little: not used
        // A bundle to cast first so that its look-up can be kept for the real one. margin is the
        // room added round what is kept: 30 m from the line's start covers the longest reach on
        // one axis, about 27.5 m in the sky case.
        struct Before {
            const char* what;
            const std::vector<Ray>* rays;
            float margin;
        };
        const Before befores[] = {{"on its own", nullptr, 0.0f},
                                  {"from a wider look-up", &wider, 0.0f},
                                  {"after a narrower one", &narrow, 0.0f},
                                  {"from a narrower one kept with room round it", &narrow, 30.0f}};
        for (const Rigidbody* ignore : {static_cast<const Rigidbody*>(nullptr), static_cast<const Rigidbody*>(ignored)})
            for (const Before& b : befores) {
                const std::vector<Ray>* before = b.rays;
                const bool kept = before != nullptr;
                SCOPED_TRACE(b.what);
                std::vector<RaycastHit> hits(rays.size());
                // Created anew for each combination, so nothing kept by an earlier one can leak
                // into this result.
                PhysicsWorld::RayArea area;
                area.margin = b.margin;
                if (kept) {
                    std::vector<RaycastHit> first(before->size());
                    const uint32_t firstFound = world.Raycasts(*before, first, ignore, area);
                    // Without a kept look-up the second cast would not exercise reuse at all.
                    ASSERT_TRUE(area.kept);
                    // The bundle that kept the look-up still gets its own rays' answers.
                    for (size_t i = 0; i < before->size(); ++i) {
                        RaycastHit one;
                        const Ray& r = (*before)[i];
                        // Bit i of the returned mask tells whether ray i hit something.
                        ASSERT_EQ((firstFound >> i) & 1u,
                                  world.Raycast(r.origin, r.direction, r.maxDistance, one, ignore) ? 1u : 0u);
                        EXPECT_EQ(first[i].collider, one.collider);
                        EXPECT_EQ(first[i].distance, one.distance);
                    }
                }
                const uint32_t found = kept ? world.Raycasts(rays, hits, ignore, area) : world.Raycasts(rays, hits, ignore);
                int met = 0;
                for (size_t i = 0; i < rays.size(); ++i) {
                    SCOPED_TRACE(i);
                    RaycastHit one;
                    const bool hit = world.Raycast(rays[i].origin, rays[i].direction, rays[i].maxDistance, one, ignore);
                    met += hit;
                    ASSERT_EQ((found >> i) & 1u, hit ? 1u : 0u);
                    // These fields are compared on misses as well, so both ways of casting have to
                    // leave the same values for a ray without a hit. Floats are compared exactly,
                    // with no tolerance.
                    EXPECT_EQ(hits[i].collider, one.collider);
                    EXPECT_EQ(hits[i].rigidbody, one.collider ? one.collider->attachedRigidbody() : nullptr);
                    EXPECT_EQ(hits[i].distance, one.distance);
                    EXPECT_EQ(hits[i].point.x, one.point.x);
                    EXPECT_EQ(hits[i].point.y, one.point.y);
                    EXPECT_EQ(hits[i].point.z, one.point.z);
                    EXPECT_EQ(hits[i].normal.x, one.normal.x);
                    EXPECT_EQ(hits[i].normal.y, one.normal.y);
                    EXPECT_EQ(hits[i].normal.z, one.normal.z);
                }
                // If nothing were hit, the comparisons would pass while proving little, so every
                // case except the sky one must meet something.
                if (std::string(c.what) != "up into the sky") {
                    EXPECT_GT(met, 0) << "the case meets something";
                }
            }
    }
}

TEST(Body, SceneryMovedByAScriptIsMetWhereItNowIs) {
    Rigidbody* crate = nullptr;
    GameObject* shelf = nullptr;
    EngineFixture f([&](Scene& s) {
        shelf = &StaticBox(s, "Shelf", {20, 0, 0}, {2, 0.2f, 2});
        crate = &DynamicBox(s, "Crate", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
        crate->useGravity = false;
    });
    // Lets the shelf join the world at x = 20 first, so the move has to update scenery that is
    // already there.
    Steps(f, 5);
    shelf->transform().SetPosition({0, 0, 0});  // slid under the crate
    crate->useGravity = true;
    Steps(f, 150);
    // Half the shelf's thickness plus half the crate: 0.1 + 0.25.
    EXPECT_NEAR(crate->transform().position().y, 0.35f, 0.03f) << "it lands on the shelf, not through it";
}

TEST(Body, SceneryChangedAfterItJoinedIsMetInTheNextStep) {
    // The crate hangs over the origin; the shelf, on a holder object, is first of no use to it.
    struct Case {
        const char* what;
        Vec3 shelfAt;  // in the holder
        Vec3 size;
        bool trigger;
        // Applied between steps, after the shelf has already been simulated in its first state.
        std::function<void(GameObject& holder, BoxCollider& shelf)> change;
        float landsAt;  // crate centre height
    };
    // A holder at -20 cancels the shelf's 20. A width of 8 at x = 3 covers -1 to 7, and a centre
    // of -3 cancels the 3. Scaling the height by 5 raises the shelf's top from 0.1 to 0.5, so the
    // crate lands at 0.5 + 0.25 = 0.75.
    const Case cases[] = {
        {"its holder slid under the crate",
         {20, 0, 0},
         {2, 0.2f, 2},
         false,
         [](GameObject& h, BoxCollider&) {
             h.transform().SetPosition({-20, 0, 0});
         },
         0.35f},
        {"it grew under the crate",
         {3, 0, 0},
         {2, 0.2f, 2},
         false,
         [](GameObject&, BoxCollider& b) {
             b.size = {8, 0.2f, 8};
         },
         0.35f},
        {"its centre moved under the crate",
         {3, 0, 0},
         {2, 0.2f, 2},
         false,
         [](GameObject&, BoxCollider& b) {
             b.center = {-3, 0, 0};
         },
         0.35f},
        {"a trigger turned solid",
         {0, 0, 0},
         {2, 0.2f, 2},
         true,
         [](GameObject&, BoxCollider& b) { b.isTrigger = false; },
         0.35f},
        {"its holder was made five times as tall",
         {0, 0, 0},
         {2, 0.2f, 2},
         false,
         [](GameObject& h, BoxCollider&) {
             h.transform().SetLocalScale({1, 5, 1});
         },
         0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rigidbody* crate = nullptr;
        GameObject* holder = nullptr;
        BoxCollider* shelf = nullptr;
        EngineFixture f([&](Scene& s) {
            holder = &s.CreateObject("Holder");
            auto& g = s.CreateObject("Shelf", holder);
            g.transform().SetLocalPosition(c.shelfAt);
            shelf = &g.AddComponent<BoxCollider>();
            shelf->size = c.size;
            shelf->isTrigger = c.trigger;
            crate = &DynamicBox(s, "Crate", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
            // Hangs in place until the shelf has been changed; otherwise it would start falling
            // during the first steps.
            crate->useGravity = false;
        });
        // These steps must come before the change, or it would merely be part of the starting
        // state.
        Steps(f, 5);
        c.change(*holder, *shelf);
        crate->useGravity = true;
        Steps(f, 150);
        // There is no ground in this scene, so a crate that misses the shelf keeps falling and
        // fails by a wide margin.
        EXPECT_NEAR(crate->transform().position().y, c.landsAt, 0.03f);
    }
}
