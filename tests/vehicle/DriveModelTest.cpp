// The drive model's rules, read straight off the wheels after one call of Move.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "CarFixture.h"
#include "core/CarTable.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Image.h"
#include "vehicle/CarController.h"
#include "vehicle/CarUserControl.h"

using carpark::CarController;
using carpark::CarDriveType;
using carpark::SpeedType;

namespace {

/// A settled car whose driver controls are off, so only the test calls Move.
struct RuleFixture : CarFixture {
    // Bound after the CarFixture base has built the car, so it is valid in the constructor body
    // and for as long as the fixture lives.
    CarController& cc;
    explicit RuleFixture(int carouselIndex = 0) : CarFixture(carouselIndex), cc(*car.controller) {
        // The controls go off before the settling second runs, so no driver input reaches the
        // wheels while the car comes to rest.
        car.controls->SetEnabled(false);
        Seconds(1.0f);
    }
    // Writes the body's velocity directly. A Move called straight after it has no physics step in
    // between, so it works from exactly this speed.
    void Velocity(cp::Vec3 v) { car.body->SetVelocity(v); }
    cp::Vec3 Forward() { return car.root->transform().forward(); }
};

}  // namespace

// Move takes steering, gas, foot brake and handbrake, with the brake pedal passed as a negative
// third argument. 10 m/s is 22.4 mph, well over the 5 mph mark, yet a handbrake of zero in the
// same call must leave no brake torque behind.
TEST(DriveModel, HandbrakeZeroReleasesEveryBrakeTheFootBrakeSet) {
    RuleFixture f;
    f.Velocity(f.Forward() * 10.0f);  // above 5 mph, straight ahead: the foot brake brakes
    f.cc.Move(0.0f, 0.0f, -1.0f, 0.0f);
    for (auto* w : f.cc.m_WheelColliders) EXPECT_EQ(w->brakeTorque, 0.0f);
    // Repeated calls with the gas down show that the release holds from step to step and not just
    // on the first one.
    for (int i = 0; i < 3; ++i) {
        f.cc.Move(0.0f, 1.0f, 1.0f, 0.0f);
        for (auto* w : f.cc.m_WheelColliders) EXPECT_EQ(w->brakeTorque, 0.0f);
    }
}

// The handbrake argument scales the largest float, so 1 gives FLT_MAX and 0.5 gives half of it.
// Halving a float this large is exact, so the comparisons need no tolerance. The first call also
// holds the gas, which must not weaken the lock.
TEST(DriveModel, HandbrakeOneLocksAllFourWheelsWithTheLargestFloat) {
    RuleFixture f;
    f.cc.Move(0.0f, 1.0f, 1.0f, 1.0f);
    for (auto* w : f.cc.m_WheelColliders) EXPECT_EQ(w->brakeTorque, 3.4028235e38f);
    EXPECT_EQ(f.cc.m_MaxHandbrakeTorque, FLT_MAX);
    f.cc.Move(0.0f, 0.0f, 0.0f, 0.5f);
    for (auto* w : f.cc.m_WheelColliders) EXPECT_EQ(w->brakeTorque, 0.5f * FLT_MAX);
}

TEST(DriveModel, FootBrakeReversesTheDrivenWheelsSlowOrSideways) {
    struct Case {
        const char* what;
        float speed;    // m/s
        float angle;    // degrees between the nose and the velocity
        float reverse;  // share of the reverse torque on a driven wheel
    };
    // 20 mph / 2.23693629 is about 8.94 m/s. The figure 20 is written out here, so the assertion
    // on m_ReverseTopspeed below has to hold for the table to aim at the right speeds.
    const float top = 20.0f / 2.23693629f;  // reverse's top speed, m/s
    // The 5 mph row sits 1e-3 m/s under the mark to stay clear of rounding. The 40 and 60 degree
    // rows bracket the angle at which braking turns into reverse. At 0.95 × 8.94 = 8.49 m/s the
    // car does 19 of its 20 mph backwards and half the reverse torque is left; at 20 mph none is.
    const Case cases[] = {
        {"standing", 0.0f, 0.0f, 1.0f},
        {"at 5 mph", 5.0f / 2.23693629f - 1e-3f, 0.0f, 1.0f},
        {"at 10 m/s straight", 10.0f, 0.0f, 0.0f},
        {"at 10 m/s, 40 degrees off", 10.0f, 40.0f, 0.0f},
        {"at 10 m/s, 60 degrees off", 10.0f, 60.0f, 1.0f},
        {"rolling backwards", 5.0f, 180.0f, 1.0f},
        {"backwards near reverse's top speed", 0.95f * top, 180.0f, 0.5f},
        {"backwards at reverse's top speed", top, 180.0f, 0.0f},
    };
    // A rear-driven, a front-driven and a four-wheel-driven car.
    for (int carouselIndex : {0, 3, 1}) {
        RuleFixture f(carouselIndex);
        ASSERT_EQ(f.cc.m_ReverseTopspeed, 20.0f);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " / car " + std::to_string(carouselIndex));
            const cp::Vec3 dir = cp::Quat::AngleAxis(c.angle, cp::Vec3::Up()) * f.Forward();
            // A leftover that no row expects: a wheel that Move fails to write keeps 123 and fails
            // the check, driven or not.
            for (auto* w : f.cc.m_WheelColliders) w->motorTorque = 123.0f;
            f.Velocity(dir * c.speed);
            f.cc.Move(0.0f, 0.0f, -1.0f, 0.0f);
            for (size_t i = 0; i < 4; ++i) {
                // A wheel the drive does not reach gets nothing, not even reverse.
                const float expected = f.cc.Driven(i) ? -f.cc.m_ReverseTorque * c.reverse : 0.0f;
                EXPECT_NEAR(f.cc.m_WheelColliders[i]->motorTorque, expected, 1e-2f * f.cc.m_ReverseTorque) << "wheel " << i;
                // Zero even in the rows where the foot brake brakes, because the handbrake
                // argument of zero clears the brake torque within the same Move.
                EXPECT_EQ(f.cc.m_WheelColliders[i]->brakeTorque, 0.0f) << "wheel " << i;
            }
        }
    }
}

// The share fades with speed: full at 10 m/s, half at 0.75 m/s, none at rest, so the torque cannot
// push a standing car. Rolling backwards flips its sign, and at -3 m/s the expected torque is
// positive, still against the roll.
TEST(DriveModel, OffThePedalsTheEngineHoldsTheDrivenWheelsBack) {
    struct Case {
        float speed;  // m/s along the nose
        float share;  // of the engine braking torque, against the roll
    };
    for (int carouselIndex : {0, 3, 1}) {
        RuleFixture f(carouselIndex);
        // With no engine braking the expected torques and the tolerance would all be zero, and the
        // test would prove nothing.
        ASSERT_GT(f.cc.m_EngineBraking, 0.0f);
        int driven = 0;
        for (size_t i = 0; i < 4; ++i) driven += f.cc.Driven(i) ? 1 : 0;
        for (const Case c : {Case{10.0f, 1.0f}, Case{0.75f, 0.5f}, Case{0.0f, 0.0f}, Case{-3.0f, -1.0f}}) {
            SCOPED_TRACE(::testing::Message() << c.speed << " m/s, car " << carouselIndex);
            f.Velocity(f.Forward() * c.speed);
            f.cc.Move(0.0f, 0.0f, 0.0f, 0.0f);
            for (size_t i = 0; i < 4; ++i) {
                // The total is shared among the driven wheels, so a two-wheel-drive car puts half
                // of it on each driven wheel and a four-wheel-drive car a quarter.
                const float expected = f.cc.Driven(i) ? -f.cc.m_EngineBraking * c.share / static_cast<float>(driven) : 0.0f;
                EXPECT_NEAR(f.cc.m_WheelColliders[i]->motorTorque, expected, 1e-3f * f.cc.m_EngineBraking) << "wheel " << i;
            }
            // With a pedal down there is no engine braking.
            f.cc.Move(0.0f, 0.5f, 0.5f, 0.0f);
            // The 10 m/s row is the telling one, since engine braking would make the torque
            // negative there.
            for (size_t i = 0; i < 4; ++i) EXPECT_GE(f.cc.m_WheelColliders[i]->motorTorque, 0.0f) << "wheel " << i;
        }
    }
}

// With 1000 of current torque and half gas, a driven wheel gets 0.5 × 1000 × 0.25 = 125 in
// four-wheel drive and 250 in two-wheel drive. Wheels 0 and 1 are the front pair, 2 and 3 the
// rear.
TEST(DriveModel, ThrustFollowsTheDriveType) {
    struct Case {
        int carouselIndex;
        CarDriveType type;
        float share;  // of the current torque per driven wheel
        bool driven[4];
    };
    const Case cases[] = {
        {1, CarDriveType::FourWheelDrive, 0.25f, {true, true, true, true}},
        {0, CarDriveType::RearWheelDrive, 0.5f, {false, false, true, true}},
        {4, CarDriveType::FrontWheelDrive, 0.5f, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carouselIndex);
        RuleFixture f(c.carouselIndex);
        ASSERT_EQ(f.cc.m_CarDriveType, c.type);
        for (auto* w : f.cc.m_WheelColliders) w->motorTorque = 0.0f;
        // Move must apply this torque before traction control adjusts it for the next step. A gain
        // of 40 applied first would give 130 per wheel in four-wheel drive instead of 125.
        f.cc.m_CurrentTorque = 1000.0f;
        f.cc.Move(0.0f, 0.5f, 0.5f, 0.0f);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(f.cc.m_WheelColliders[i]->motorTorque, c.driven[i] ? 0.5f * 1000.0f * c.share : 0.0f) << i;
    }
}

TEST(DriveModel, TractionControlGainsTenPerGrippingWheelUpToTheCeiling) {
    struct Case {
        int carouselIndex;
        float perStep;
    };
    // Four-wheel drive reads four wheels, both two-wheel layouts the rear pair.
    for (const Case c : {Case{1, 40.0f}, Case{0, 20.0f}, Case{3, 20.0f}}) {
        SCOPED_TRACE(c.carouselIndex);
        RuleFixture f(c.carouselIndex);
        // Starting from zero, five steps of 40 reach 200. No physics step runs between the calls,
        // so the wheels' grip stays as it was when the car settled.
        f.cc.m_CurrentTorque = 0.0f;
        for (int step = 1; step <= 5; ++step) {
            f.cc.Move(0.0f, 0.0f, 0.0f, 0.0f);
            EXPECT_FLOAT_EQ(f.cc.m_CurrentTorque, c.perStep * static_cast<float>(step));
        }
        // Five below the ceiling, a gain of 20 or 40 would overshoot, so the exact comparison
        // proves the clamp.
        f.cc.m_CurrentTorque = f.cc.m_FullTorqueOverAllWheels - 5.0f;
        f.cc.Move(0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(f.cc.m_CurrentTorque, f.cc.m_FullTorqueOverAllWheels);
    }
}

// With the control at zero, one Move sets the torque to the ceiling from either side: up from 0
// and down from twice the ceiling. There is no ramp of ten per wheel.
TEST(DriveModel, TractionControlOffMakesNoCutsAndGivesTheFullTorque) {
    RuleFixture f(1);
    f.cc.m_TractionControl = 0.0f;
    f.cc.m_CurrentTorque = 0.0f;  // switched off before the car ever moved
    f.cc.Move(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(f.cc.m_CurrentTorque, f.cc.m_FullTorqueOverAllWheels);
    f.cc.m_CurrentTorque = f.cc.m_FullTorqueOverAllWheels * 2.0f;
    f.cc.Move(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(f.cc.m_CurrentTorque, f.cc.m_FullTorqueOverAllWheels);
}

// A spinning wheel takes off 10, and a gripping one adds 10 only if none of the wheels spins: two
// of each give -20, not 0. A slip of exactly 0.35 counts as spinning. The sign matters too, so a
// locked wheel at -0.9 counts as gripping and braking does not cut the torque.
TEST(DriveModel, TractionControlCutsForWheelspinAndGainsOnlyWhenNoWheelSpins) {
    // The slips of the wheels it reads, as the platform reports them: wheelspin positive.
    struct Case {
        const char* what;
        std::vector<float> slips;
        float change;
    };
    const Case cases[] = {
        {"four gripping", {0.0f, 0.1f, 0.0f, 0.2f}, 40.0f},
        {"two spinning, two gripping", {0.5f, 0.5f, 0.0f, 0.0f}, -20.0f},
        {"four spinning", {0.5f, 0.5f, 0.5f, 0.5f}, -40.0f},
        {"four locked and sliding under the brake", {-0.9f, -0.9f, -0.9f, -0.9f}, 40.0f},
        {"a rear pair, one spinning", {0.4f, 0.0f}, -10.0f},
        {"a rear pair at the limit", {0.35f, 0.35f}, -20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(CarController::TractionStep(500.0f, c.slips, 0.35f, 1.0f, 1000.0f), 500.0f + c.change);
    }
    // 995 + 2 × 10 = 1015, held to the ceiling of 1000.
    EXPECT_FLOAT_EQ(CarController::TractionStep(995.0f, std::vector<float>{0.0f, 0.0f}, 0.35f, 1.0f, 1000.0f), 1000.0f)
        << "capped at the ceiling";
    // Below zero the spinning wheel is not cut but gains like a gripping one: -5 + 10 = 5.
    EXPECT_FLOAT_EQ(CarController::TractionStep(-5.0f, std::vector<float>{0.9f}, 0.35f, 1.0f, 1000.0f), 5.0f)
        << "no cut below zero";
    EXPECT_FLOAT_EQ(CarController::TractionStep(300.0f, std::vector<float>{0.9f, 0.0f}, 0.35f, 0.0f, 1000.0f), 1000.0f)
        << "switched off: the full torque";
}

// With five gears the number climbs 1, 2, 3, 4 and stays at 4, although the car is at top speed
// from the first call. At a standstill it then falls 3, 2, 1, 0 and stays at 0.
TEST(DriveModel, GearsChangeAtMostOnePerStepAndStayBelowTheLast) {
    RuleFixture f;
    f.cc.m_GearNum = 0;
    const float top = f.cc.m_Topspeed / 2.23693629f;
    for (int step = 1; step <= 8; ++step) {
        const int before = f.cc.m_GearNum;
        // Set again before each Move, so that the gear change always sees the same speed.
        f.Velocity(f.Forward() * top);
        f.cc.Move(0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_LE(f.cc.m_GearNum - before, 1);
        EXPECT_EQ(f.cc.m_GearNum, std::min(step, f.cc.NoOfGears - 1));
    }
    for (int step = 1; step <= 6; ++step) {
        const int before = f.cc.m_GearNum;
        f.Velocity({0, 0, 0});
        f.cc.Move(0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(f.cc.m_GearNum, std::max(before - 1, 0));
    }
}

TEST(DriveModel, RevsRiseWithinTheGearsShareOfTheRange) {
    RuleFixture f;
    f.cc.m_GearNum = 2;  // of 5: the band 0.4 .. 0.6 of top speed
    // Half of top speed lies at (0.5 - 0.4) / (0.6 - 0.4) = 0.5 of the band. Starting the factor
    // at that value keeps the result independent of how fast it approaches its target.
    f.cc.m_GearFactor = 0.5f;
    f.cc.m_RevRangeBoundary = 0.5f;
    f.Velocity(f.Forward() * (0.5f * f.cc.m_Topspeed / 2.23693629f));
    f.cc.Move(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(f.cc.m_GearNum, 2);
    EXPECT_NEAR(f.cc.m_GearFactor, 0.5f, 1e-4f);
    // min = 0.5 × (1 − 0.6²) = 0.32, max = 0.5 + 0.5 × 0.4 = 0.7, halfway between them.
    EXPECT_NEAR(f.cc.Revs(), 0.51f, 1e-4f);
    // 2 + (4 - 2) × 1.5 = 5; a clamped version would stop at 4.
    EXPECT_FLOAT_EQ(CarController::ULerp(2.0f, 4.0f, 1.5f), 5.0f);  // no clamping
}

// 40 m/s is 89.5 mph or 144 km/h, over the limit of 50 in both units. The cap brings it down to
// 22.35 m/s for MPH and 13.89 m/s for KPH.
TEST(DriveModel, SpeedCapUsesTheCarsUnitInMoveAndEveryFrame) {
    struct Case {
        SpeedType unit;
        float factor;
    };
    for (const Case c : {Case{SpeedType::MPH, 2.23693629f}, Case{SpeedType::KPH, 3.6f}}) {
        RuleFixture f;
        f.cc.m_SpeedType = c.unit;
        f.cc.m_Topspeed = 50.0f;
        f.Velocity(f.Forward() * 40.0f);
        f.cc.Move(0.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_NEAR(f.velocity().Length(), 50.0f / c.factor, 1e-3f);
        // The per-frame pass caps too, with no driver calling Move.
        f.Velocity(f.Forward() * 40.0f);
        f.Frame(0.001f);
        EXPECT_NEAR(f.velocity().Length(), 50.0f / c.factor, 1e-3f);
    }
    RuleFixture f;
    f.cc.m_SpeedType = SpeedType::KPH;
    f.Velocity(f.Forward() * 10.0f);
    EXPECT_NEAR(f.cc.CurrentSpeed(), 22.3693629f, 1e-3f);  // miles per hour whatever the unit
}

// The switch changes the lamp at once, while the torque ceiling and SportOk follow in the next
// frame. Code that reads the ceiling right after SportOnOff still gets the old one.
TEST(DriveModel, SportRaisesTheCeilingFromTheNextFrame) {
    RuleFixture f;
    auto* lamp = f.cc.SportRed.at(0);
    const float start = f.cc.StartPower;
    ASSERT_GT(start, 0.0f);
    f.cc.SportOnOff();
    EXPECT_TRUE(lamp->enabled());
    EXPECT_EQ(f.cc.m_FullTorqueOverAllWheels, start);
    EXPECT_EQ(f.cc.SportOk, 0.0f);
    f.Frame(0.001f);
    EXPECT_FLOAT_EQ(f.cc.m_FullTorqueOverAllWheels, start * 1.65f);
    EXPECT_EQ(f.cc.SportOk, 1.0f);
    f.cc.SportOnOff();
    EXPECT_FALSE(lamp->enabled());
    f.Frame(0.001f);
    // Exactly the starting value, so switching sport on and off leaves no rounding error in the
    // ceiling.
    EXPECT_EQ(f.cc.m_FullTorqueOverAllWheels, start);
    EXPECT_EQ(f.cc.SportOk, 0.0f);
}

TEST(DriveModel, StartsWithNoTorqueAndTheLockingHandbrake) {
    // The plain CarFixture is enough here, as the test reads the starting values without calling
    // Move or letting time run.
    CarFixture f(5);
    const CarController& cc = *f.car.controller;
    EXPECT_EQ(cc.m_TractionControl, 1.0f);
    EXPECT_EQ(cc.StartPower, carpark::TuningOf(5).fullTorque);
    EXPECT_EQ(cc.m_MaxHandbrakeTorque, 3.4028235e38f);
    EXPECT_EQ(f.car.body->centerOfMass(), cc.m_CentreOfMassOffset);
}

// Full steering would turn wheel 0, so an angle still at zero shows that Move gave up before it
// touched the wheels. Two calls must leave a single log line, or a car in this state would fill
// the log at every step.
TEST(DriveModel, AMissingWheelAbandonsTheStepAndLogsOnce) {
    RuleFixture f;
    f.cc.m_WheelEffects[2] = nullptr;
    f.cc.m_WheelColliders[0]->steerAngle = 0.0f;
    f.cc.Move(1.0f, 0.0f, 0.0f, 0.0f);
    f.cc.Move(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(f.cc.m_WheelColliders[0]->steerAngle, 0.0f);
    int lines = 0;
    for (auto& l : f.engine.log().lines())
        if (l.text.find("skid effect is missing") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}
