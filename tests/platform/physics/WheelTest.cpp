// The four-wheel test chassis: resting, braking on slopes, driving, stopping and steering.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsFixture.h"

using namespace cp;
using namespace phys_test;

namespace {

// Advances n frames of 0.02 s, so 50 steps are one second of simulated time.
void Steps(EngineFixture& f, int n) { f.Frames(n, 0.02f); }

// Leaves out y, so bobbing on the springs does not count as movement along the ground.
float Horizontal(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// One car on a ground turned by slopeDeg about axis. The engine gets a lambda that fills car and
// ground through `this`; the constructor runs one frame so that both are set before a test uses
// them.
struct Drive {
    Chassis car;
    GameObject* ground = nullptr;
    std::unique_ptr<EngineFixture> f;
    explicit Drive(float slopeDeg = 0.0f, Vec3 axis = Vec3::Right()) {
        f = std::make_unique<EngineFixture>([this, slopeDeg, axis](Scene& s) {
            Quat tilt = Quat::AngleAxis(slopeDeg, axis);
            ground = &Ground(s, tilt);
            // The start position and the rotation share the ground's tilt, so the car starts 0.6
            // from the surface along its normal, with all wheels square to it.
            car = MakeChassis(s, tilt * Vec3{0, 0.6f, 0}, tilt);
        });
        Steps(*f, 1);  // the scene is built in the first frame
    }
    Vec3 pos() const { return car.body->transform().position(); }
    // Signed: negative when the car moves backwards, which Horizontal cannot tell.
    float forwardSpeed() const { return Dot(car.body->velocity(), car.body->transform().forward()); }
};

}  // namespace

TEST(Wheel, RestsWithBrakesHeldWithoutCreepingOrJitter) {
    struct Case {
        float slope;
        Vec3 axis;  // Right: nose up or down the slope; Forward: parked across it
        float brake;
    };
    // 3.4028235e38f is the largest finite float. A brake set that high must hold the car like any
    // other, without pushing the results to infinity or NaN.
    const Case cases[] = {{0, Vec3::Right(), 3000},          {5, Vec3::Right(), 3000},   {-5, Vec3::Right(), 3000},
                          {5, Vec3::Right(), 3.4028235e38f}, {5, Vec3::Forward(), 3000}, {0, Vec3::Right(), 3.4028235e38f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slope << " deg about (" << c.axis.x << "," << c.axis.z << "), brake "
                                        << c.brake);
        Drive d(c.slope, c.axis);
        d.car.Brake(c.brake);
        Steps(*d.f, 100);  // settle on the springs
        for (auto* w : d.car.wheels) ASSERT_TRUE(w->isGrounded());
        Vec3 start = d.pos();
        // Two measures, because each misses something: distance from the start catches slow creep
        // that adds up, and top speed catches shaking that returns to the same place.
        float worst = 0.0f, fastest = 0.0f;
        for (int i = 0; i < 500; ++i) {  // 10 s
            Steps(*d.f, 1);
            worst = std::max(worst, (d.pos() - start).Length());
            fastest = std::max(fastest, Horizontal(d.car.body->velocity()));
        }
        EXPECT_LT(worst, 0.01f) << "moved " << worst << " m";
        EXPECT_LT(fastest, 0.05f) << "jitters at " << fastest << " m/s";
        WheelHit hit;
        ASSERT_TRUE(d.car.wheels[0]->GetGroundHit(hit));
        // A quarter of the weight is about 1200 * 9.81 / 4 = 2943 N, so 1000 leaves room for
        // uneven load between the axles.
        EXPECT_GT(hit.force, 1000.0f) << "the wheels carry the car";
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.1f);
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.1f);
        EXPECT_TRUE(std::isfinite(d.car.wheels[0]->rpm()));
    }
}

TEST(Wheel, AStillCarRestsUntilAnythingAboutItChanges) {
    // Each change to a car standing braked on a slope, and what it must then do.
    struct Case {
        const char* change;
        void (*apply)(Drive&);
        // Tells whether the change had its due effect, which is not always a new place: the lifted
        // car must be back near its starting height.
        bool (*moved)(const Drive&, Vec3 start);
    };
    const Case cases[] = {
        {"brake let off", [](Drive& d) { d.car.Brake(0); },
         [](const Drive& d, Vec3 start) { return (d.pos() - start).Length() > 0.3f; }},
        {"driven harder than it is braked", [](Drive& d) { d.car.Motor(6000); },
         [](const Drive& d, Vec3 start) { return (d.pos() - start).Length() > 0.3f; }},
        {"pushed",
         [](Drive& d) {
             d.car.body->SetVelocity({0, 0, 3});
         },
         [](const Drive& d, Vec3 start) { return (d.pos() - start).Length() > 0.3f; }},
        {"lifted",
         [](Drive& d) {
             d.car.body->MovePosition(d.pos() + Vec3{0, 1, 0});
         },
         [](const Drive& d, Vec3 start) { return std::fabs(d.pos().y - start.y) < 0.05f; }},  // back on its wheels
        {"ground gone", [](Drive& d) { d.ground->SetActive(false); },
         [](const Drive& d, Vec3 start) { return d.pos().y < start.y - 1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new world for each case, so that no change carries over into the next.
        Drive d(5.0f);
        d.car.Brake(3000);
        Steps(*d.f, 100);
        // At rest: held exactly still, the wheels still carrying it.
        const Vec3 start = d.pos();
        Steps(*d.f, 50);
        // Compared with exact zero on purpose: a tolerance would let a slow creep through.
        EXPECT_EQ(d.car.body->velocity().SqrLength(), 0.0f);
        EXPECT_EQ(d.pos().y, start.y);
        WheelHit hit;
        ASSERT_TRUE(d.car.wheels[0]->GetGroundHit(hit));
        EXPECT_GT(hit.force, 1000.0f);
        c.apply(d);
        // One second is enough for each effect. With the brake off, 9.81 * sin(5 deg) is about
        // 0.86 m/s2, or some 0.43 m against the 0.3 asked; with the ground gone the car falls
        // nearly 5 m.
        Steps(*d.f, 50);
        EXPECT_TRUE(c.moved(d, start)) << "now at " << d.pos().x << ", " << d.pos().y << ", " << d.pos().z;
    }
}

TEST(Wheel, UnbrakedCarRollsDownASlopeButNotSideways) {
    Drive d(5.0f);
    // Six seconds at about 0.86 m/s2 would give some 5 m/s without losses, so the 1 m/s asked
    // below leaves wide room for damping.
    Steps(*d.f, 300);
    // a 5 degree turn about X lowers the +Z end: it rolls away nose first
    EXPECT_GT(d.forwardSpeed(), 1.0f);
    // parked across the slope it has nowhere to roll, and the tyres hold it
    Drive across(5.0f, Vec3::Forward());
    Steps(*across.f, 100);
    Vec3 start = across.pos();
    Steps(*across.f, 500);
    EXPECT_LT((across.pos() - start).Length(), 0.01f);
}

TEST(Wheel, MotorDrivesForwardWithPositiveSlip) {
    Drive d;
    Steps(*d.f, 50);
    d.car.Motor(400.0f);
    float maxSlip = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Steps(*d.f, 1);
        WheelHit hit;
        ASSERT_TRUE(d.car.wheels[2]->GetGroundHit(hit));
        maxSlip = std::max(maxSlip, hit.forwardSlip);
        // The small negative bound allows for rounding; a driven wheel must otherwise not turn
        // slower than the road.
        EXPECT_GE(hit.forwardSlip, -1e-3f) << "step " << i;
    }
    EXPECT_GT(maxSlip, 0.005f);
    EXPECT_GT(d.forwardSpeed(), 3.0f);
    EXPECT_GT(d.pos().z, 3.0f);
    EXPECT_NEAR(d.pos().x, 0.0f, 0.05f) << "drives straight";
    EXPECT_GT(d.car.wheels[0]->rpm(), 50.0f);
}

TEST(Wheel, BrakesToAStopWithNegativeSlip) {
    for (float brake : {2000.0f, 3.4028235e38f}) {
        SCOPED_TRACE(brake);
        Drive d;
        Steps(*d.f, 50);
        // Sets only the body's speed; the wheels have to catch up over the next steps before the
        // brake goes on.
        d.car.body->SetVelocity({0, 0, 12});
        for (auto* w : d.car.wheels) w->motorTorque = 0;
        Steps(*d.f, 5);  // wheels spin up to the road speed
        d.car.Brake(brake);
        float minSlip = 0.0f;
        int steps = 0;
        // The step limit ends the loop for a car that does not stop, and the check on steps after
        // it then fails.
        while (d.forwardSpeed() > 0.2f && steps < 500) {
            Steps(*d.f, 1);
            ++steps;
            WheelHit hit;
            ASSERT_TRUE(d.car.wheels[1]->GetGroundHit(hit));
            // Has to come before std::min, which keeps its first argument when the second is NaN
            // and so would hide a bad slip.
            ASSERT_TRUE(std::isfinite(hit.forwardSlip) && std::isfinite(d.pos().z));
            minSlip = std::min(minSlip, hit.forwardSlip);
            EXPECT_GE(d.car.wheels[1]->rpm(), 0.0f) << "the brake never turns the wheel backwards";
        }
        EXPECT_LT(steps, 300) << "stopped within 6 s";
        EXPECT_LT(minSlip, -0.05f);
        // The loop ends while the car may still move at 0.2 m/s; two more seconds let it come
        // fully to rest.
        Steps(*d.f, 100);
        EXPECT_LT(Horizontal(d.car.body->velocity()), 0.1f);
        EXPECT_EQ(d.car.wheels[1]->rpm(), 0.0f);
        Vec3 p, dummy;
        Quat q;
        d.car.wheels[1]->GetWorldPose(p, q);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(q.w));
    }
}

TEST(Wheel, RollingResistanceSlowsACoastingCarToAStop) {
    // Deceleration at 10 m/s over 2 s of coasting, and whether the car then comes to rest.
    auto coast = [](float coefficient, float& decel, float& restSpeed, float& restForward) {
        Drive d;
        for (auto* w : d.car.wheels) w->rollingResistance = coefficient;
        Steps(*d.f, 50);
        d.car.body->SetVelocity({0, 0, 10});
        Steps(*d.f, 10);  // wheels up to the road speed
        const float v0 = d.forwardSpeed();
        Steps(*d.f, 100);
        // 100 steps of 0.02 s are 2 s, so this is the mean deceleration in m/s2.
        decel = (v0 - d.forwardSpeed()) / 2.0f;
        d.car.body->SetVelocity({0, 0, 1.0f});
        // Twelve seconds suffice for the weakest case: 0.015 * 9.81 is about 0.15 m/s2, which
        // takes 1 m/s to zero in about 7 s.
        Steps(*d.f, 600);
        restSpeed = Horizontal(d.car.body->velocity());
        restForward = d.forwardSpeed();
    };
    float base, restSpeed, restForward;
    // The run without resistance measures the remaining losses, which are subtracted from the
    // later runs.
    coast(0.0f, base, restSpeed, restForward);
    EXPECT_LT(base, 0.08f) << "the wheels' own damping";
    EXPECT_GT(restSpeed, 0.8f) << "without rolling resistance it rolls on";
    for (float c : {0.015f, 0.05f}) {
        SCOPED_TRACE(c);
        float decel;
        coast(c, decel, restSpeed, restForward);
        // For c = 0.05 the expected value is 0.49 m/s2, give or take 15 percent, or 0.07.
        EXPECT_NEAR(decel - base, c * 9.81f, c * 9.81f * 0.15f) << "the share of the weight it resists with";
        EXPECT_LT(restSpeed, 0.02f) << "comes to rest";
        // Checks the signed speed, since restSpeed has no direction and would not show a car
        // pushed backwards.
        EXPECT_GE(restForward, -0.02f) << "never turned back";
    }
}

TEST(Wheel, SteersTowardsTheSteerAngle) {
    for (float steer : {20.0f, -20.0f}) {
        SCOPED_TRACE(steer);
        Drive d;
        Steps(*d.f, 50);
        d.car.Motor(200.0f);
        d.car.Steer(steer);
        Steps(*d.f, 200);
        // positive angles turn right (+X) and yaw clockwise seen from above
        EXPECT_GT(d.pos().x * steer, 0.5f * std::fabs(steer));
        Vec3 fwd = d.car.body->transform().forward();
        // Multiplying by steer lets one check serve both directions: for -20 the product is
        // positive only if fwd.x is negative.
        EXPECT_GT(fwd.x * steer, 0.0f);
        WheelHit hit;
        ASSERT_TRUE(d.car.wheels[0]->GetGroundHit(hit));
        Vec3 p;
        Quat q;
        d.car.wheels[0]->GetWorldPose(p, q);
        // the axle turns with the steer angle whatever the spin
        Vec3 axle = q * Vec3::Right();
        Vec3 carRight = d.car.body->transform().right();
        // Both vectors are flattened to the ground plane, so body roll does not count towards the
        // angle. The expected 20 is the same for left and right.
        EXPECT_NEAR(Angle(Vec3{axle.x, 0, axle.z}, Vec3{carRight.x, 0, carRight.z}), 20.0f, 3.0f);
    }
}

TEST(Wheel, NoGroundMeansNoHitAndAZeroNormal) {
    Chassis car;
    // The wheel pointers stay null until the first step below runs this lambda, so car must
    // outlive that step.
    EngineFixture f([&](Scene& s) { car = MakeChassis(s, {0, 50, 0}); });
    Steps(f, 3);
    for (auto* w : car.wheels) {
        WheelHit hit;
        // Starts non-zero so that the check below shows GetGroundHit clearing the normal even when
        // it returns false.
        hit.normal = {1, 1, 1};
        EXPECT_FALSE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.normal, Vec3{});
        EXPECT_FALSE(w->isGrounded());
        Vec3 p;
        Quat q;
        w->GetWorldPose(p, q);
        // fully extended: the wheel hangs the whole travel below its mount
        EXPECT_NEAR((w->transform().position() - p).Length(), w->suspensionDistance, 1e-4f);
    }
    // spinning in the air, the brake stops the wheel without turning it back
    car.wheels[0]->motorTorque = 50;
    Steps(f, 10);
    EXPECT_GT(car.wheels[0]->rpm(), 0.0f);
    car.wheels[0]->motorTorque = 0;
    car.wheels[0]->brakeTorque = 3.4028235e38f;
    // A single step must bring the wheel to exactly zero, however large the brake torque.
    Steps(f, 1);
    EXPECT_EQ(car.wheels[0]->rpm(), 0.0f);
}

TEST(WheelFriction, CurveRisesToTheExtremumAndSettlesAtTheAsymptote) {
    // As the checks show, the last value scales the others: slip 0.4 gives 1.0 * 2.0 = 2, and slip
    // 0.8 or more gives 0.5 * 2.0 = 1.
    WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
    EXPECT_EQ(c.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.4f), 2.0f);
    // The curve is odd: negative slip gives the same size of result with the sign turned.
    EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), -2.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(5.0f), 1.0f);
    EXPECT_LT(c.Evaluate(0.1f), c.Evaluate(0.3f));
    EXPECT_GT(c.Evaluate(0.5f), c.Evaluate(0.7f));
    EXPECT_TRUE(std::isfinite(c.Evaluate(INFINITY)));
    EXPECT_TRUE(std::isfinite(c.Evaluate(NAN)));
}

TEST(Wheel, AWheelThatOutlivesItsCarIsHarmless) {
    Drive d;
    Steps(*d.f, 20);
    // Kept in a local because the rest of the test works on the wheel alone.
    WheelCollider* w = d.car.wheels[0];
    w->transform().SetParent(nullptr);  // taken off before the car goes
    // From here on d.car.body must not be used, which rules out pos() and forwardSpeed() too.
    d.f->scene().Destroy(d.car.body->gameObject());
    // Steps the physics with the wheel still in the scene and its car gone, so a stale link to the
    // body would be used here.
    Steps(*d.f, 5);
    EXPECT_EQ(w->attachedRigidbody(), nullptr);
    EXPECT_FALSE(w->isGrounded());
    WheelHit hit;
    EXPECT_FALSE(w->GetGroundHit(hit));
}
