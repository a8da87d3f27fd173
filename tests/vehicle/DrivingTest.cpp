// Every car on the flat ground, driven through its driving screen as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CarFixture.h"
#include "core/CarTable.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "platform/services/WheelEffects.h"
#include "vehicle/CarController.h"
#include "vehicle/CarUserControl.h"

namespace {

// Heading in degrees from the +z axis, positive towards +x. It jumps from 180 to -180, so a caller
// that adds up turns has to undo the jump.
float YawOf(const cp::Transform& t) {
    const cp::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * cp::kRad2Deg;
}

}  // namespace

class EveryCar : public ::testing::TestWithParam<int> {};

// One continuous run in which each phase starts from the state the last one left: drive, stop,
// reverse, stop, turn. A phase moved or shortened changes the starting speed of the next.
TEST_P(EveryCar, StartsDrivesBrakesReversesAndTurns) {
    CarFixture f(GetParam());
    f.Seconds(0.5f);
    const cp::Vec3 start = f.car.root->transform().position();
    f.StartEngine();
    // An assertion, since the speeds below would mean nothing if the pedal had not taken the
    // press.
    ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
    f.Seconds(3.0f);
    const float driveSpeed = f.forwardSpeed();
    EXPECT_GT(driveSpeed, 3.0f) << "accelerates in drive";
    EXPECT_LT(driveSpeed, 30.0f) << "a parking game's first three seconds";
    f.ui().Up(f.Ui("GasPedal"));

    ASSERT_TRUE(f.ui().Down(f.Ui("BrakePedal")));
    f.Seconds(4.0f);
    EXPECT_LT(f.planarSpeed(), 0.1f) << "the brake pedal stops it";
    f.ui().Up(f.Ui("BrakePedal"));
    // Measured once the car has stopped and before it reverses, along the nose, so the distance
    // must have been covered forwards.
    EXPECT_GT(cp::Dot(f.car.root->transform().position() - start, f.car.root->transform().forward()), 2.0f);

    ASSERT_TRUE(f.ui().Down(f.Ui("ReverseButton")));
    f.ui().Up(f.Ui("ReverseButton"));
    ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
    f.Seconds(2.0f);
    EXPECT_LT(f.forwardSpeed(), -1.0f) << "reverses";
    f.ui().Up(f.Ui("GasPedal"));
    // Braking for three seconds takes off the reverse speed before drive is selected, so the turn
    // is made going forwards.
    f.ui().Down(f.Ui("BrakePedal"));
    f.Seconds(3.0f);
    f.ui().Up(f.Ui("BrakePedal"));

    f.ui().Press(f.Ui("DriveButton"));
    f.engine.input().SetKey(cp::Key::D, true);
    f.ui().Down(f.Ui("GasPedal"));
    float turned = 0.0f, yaw = YawOf(f.car.root->transform());
    for (int s = 0; s < 150; ++s) {
        f.Steps(1);
        float d = YawOf(f.car.root->transform()) - yaw;
        // Undoes the jump in YawOf. Going from 179 to -179 gives d = -358, which becomes +2, and
        // yaw runs on to 181.
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        turned += d;
        yaw += d;
    }
    f.engine.input().SetKey(cp::Key::D, false);
    EXPECT_GT(turned, 30.0f) << "turns right with right steering";
    // An up vector with y above 0.95 means a tilt of less than about 18 degrees.
    EXPECT_LT(std::fabs(f.car.root->transform().up().y - 1.0f), 0.05f) << "stays on its wheels";
}

// The end of the range is exclusive, so this runs cars 0 to 12. A car added to the table needs a
// higher bound here.
INSTANTIATE_TEST_SUITE_P(Cars, EveryCar, ::testing::Range(0, 13));

TEST(Driving, ABrakedCarStandsStillForTenSeconds) {
    CarFixture f(9);
    f.Seconds(1.0f);
    f.StartEngine();
    f.ui().Down(f.Ui("BrakePedal"));
    // The brake gets half a second to take hold before the position is noted, so that first
    // movement does not count as creep.
    f.Seconds(0.5f);
    const cp::Vec3 p0 = f.car.root->transform().position();
    f.Seconds(10.0f);
    // Only x and z are compared, so movement on the springs does not count. The limit is 1 cm in
    // ten seconds.
    const cp::Vec3 d = f.car.root->transform().position() - p0;
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 0.01f);
}

// The torque that slows the car must act against the roll in reverse too. With the wrong sign it
// would speed the car up backwards, and the fastest speed would pass the speed at release.
TEST(Driving, ACarLeftAloneAfterReversingRollsToAStop) {
    // Two-wheel drive one way and the other, and four-wheel drive.
    for (int car : {0, 3, 1}) {
        SCOPED_TRACE(carpark::TuningOf(car).name);
        CarFixture f(car);
        f.Seconds(0.5f);
        f.StartEngine();
        ASSERT_TRUE(f.ui().Down(f.Ui("ReverseButton")));
        f.ui().Up(f.Ui("ReverseButton"));
        ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
        f.Seconds(2.0f);
        f.ui().Up(f.Ui("GasPedal"));
        // Turned positive so that it can be compared with planarSpeed, which carries no direction.
        const float released = -f.forwardSpeed();
        ASSERT_GT(released, 1.5f) << "it reversed";
        float fastest = 0.0f;
        for (int s = 0; s < 500; ++s) {  // 10 s with no pedal
            f.Steps(1);
            fastest = std::max(fastest, f.planarSpeed());
        }
        EXPECT_LE(fastest, released + 0.05f) << "nothing drives it on";
        EXPECT_LT(f.planarSpeed(), 0.2f) << "it has rolled to a stop";
        // The wheels the engine does not reach carry no torque.
        const carpark::CarDriveType drive = carpark::TuningOf(car).driveType;
        // Wheels 0 and 1 are the front pair. A four-wheel-drive car meets neither condition, so
        // nothing is checked for it here.
        for (size_t i = 0; i < 4; ++i) {
            const bool front = i < 2;
            if ((drive == carpark::CarDriveType::RearWheelDrive && front) ||
                (drive == carpark::CarDriveType::FrontWheelDrive && !front)) {
                EXPECT_EQ(f.car.wheels[i]->motorTorque, 0.0f) << "wheel " << i;
            }
        }
    }
}

TEST(Driving, TractionControlCatchesWheelspin) {
    // The most powerful rear-driven car in sport mode: more torque than its tyres can take.
    CarFixture f(9);
    f.Seconds(1.0f);
    f.StartEngine();
    f.ui().Press(f.Ui("SportButton"));
    // The higher ceiling takes effect in the frame after the press. Read before this frame, it
    // would still be the one without sport.
    f.Frame(0.001f);
    const float ceiling = f.car.controller->m_FullTorqueOverAllWheels;
    ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
    int spinning = 0, steps = 0;
    float lowest = ceiling;
    // Runs until 100 km/h, which is 27.8 m/s, or for at most 600 steps of 0.02 s, which is 12 s,
    // so a car that never gets there cannot hang the test.
    while (f.forwardSpeed() < 100.0f / 3.6f && steps < 600) {
        f.Steps(1);
        ++steps;
        lowest = std::min(lowest, f.car.controller->m_CurrentTorque);
        // A wheel that spins away: its tread runs at half as fast again as the road, and more.
        const float tread = f.car.wheels[2]->rpm() * 2.0f * cp::kPi / 60.0f * f.car.wheels[2]->radius;
        // The extra 1 m/s keeps the test meaningful near a standstill, where a ratio of speeds
        // says little. At 10 m/s the tread has to pass 16 m/s to count.
        if (tread > 1.5f * f.forwardSpeed() + 1.0f) ++spinning;
    }
    EXPECT_LT(lowest, ceiling * 0.8f) << "traction control cut the torque";
    // Fewer than one step in twenty: a run of 200 steps may have at most 9 with the wheel spinning
    // away.
    EXPECT_LT(spinning, steps / 20) << "the rear wheels spun away for " << spinning << " of " << steps << " steps";
    EXPECT_LT(steps, 300) << "100 km/h within 6 s";
}

// Traction control normally builds the torque up step by step. Switched off before the first
// movement, the car must still get its torque, and 8 m/s after five seconds shows that it does.
TEST(Driving, TractionControlSwitchedOffEarlyStillDrives) {
    CarFixture f(0);
    f.ui().Press(f.Ui("TCSButton"));  // before the car has moved at all
    ASSERT_EQ(f.car.controller->m_TractionControl, 0.0f);
    f.Seconds(0.5f);
    f.StartEngine();
    ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
    f.Seconds(5.0f);
    EXPECT_GT(f.forwardSpeed(), 8.0f);
}

TEST(Driving, ABumpIsOneHitAndBackingOffForASecondIsTwo) {
    // A wall 6 m ahead, met at a parking speed with the pedal held on.
    CarFixture f(0, {}, {0.0f, 1.0f, 8.5f});
    f.Seconds(0.5f);
    f.StartEngine();
    ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
    float atWall = 0.0f;
    for (int s = 0; s < 400 && f.shake->shakes.empty(); ++s) {
        // Read before the step, because the step that brings the hit also takes the speed away.
        // The loop ends at the first shake or after 8 s.
        atWall = f.forwardSpeed();
        f.Steps(1);
    }
    ASSERT_EQ(f.shake->shakes.size(), 1u) << "it reached the wall";
    EXPECT_GT(atWall * 3.6f, 10.0f);
    EXPECT_LT(atWall * 3.6f, 20.0f);
    // The pedal is still down, so the car keeps pushing against the wall. Health stays at 80
    // unless a renewed touch is wrongly counted as another hit.
    f.Seconds(3.0f);  // rebounds and presses on against it
    EXPECT_EQ(f.car.controls->Healthammount, 80.0f) << "one hit";
    f.ui().Up(f.Ui("GasPedal"));

    // Backs off, stops, and drives in again: a second hit.
    f.ui().Press(f.Ui("ReverseButton"));
    ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
    f.Seconds(1.5f);
    f.ui().Up(f.Ui("GasPedal"));
    f.ui().Down(f.Ui("BrakePedal"));
    f.Seconds(1.0f);
    f.ui().Up(f.Ui("BrakePedal"));
    f.ui().Press(f.Ui("DriveButton"));
    ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
    f.Seconds(3.0f);
    // Each hit costs 20, so the second takes health from 80 to 60. The car has to leave the wall
    // and come back for it to count.
    EXPECT_EQ(f.car.controls->Healthammount, 60.0f) << "two hits";
    EXPECT_EQ(f.shake->shakes.size(), 2u);
}

TEST(Driving, AWallHitIsReportedOncePerContact) {
    CarFixture f(0, {}, {0.0f, 1.0f, 8.0f});
    f.Seconds(0.5f);
    // The speed of 4 m/s is given directly, so the hit needs neither the engine nor a pedal.
    f.car.body->SetVelocity(f.car.root->transform().forward() * 4.0f);
    f.Seconds(3.0f);  // hits, then rests against the wall
    EXPECT_EQ(f.car.controls->Healthammount, 80.0f);
    EXPECT_EQ(f.shake->shakes.size(), 1u);
}

namespace {

// Builds a fresh car for each call and plays a fixed timetable by step number: right steering from
// 6 to 9 s, brake at 14 s, reverse with left steering from 16 s to the end. Nothing depends on the
// clock, so two calls can be compared exactly.
std::vector<cp::Vec3> ScriptedRun() {
    CarFixture f(6);
    f.Seconds(0.5f);
    f.StartEngine();
    std::vector<cp::Vec3> track;
    f.ui().Down(f.Ui("GasPedal"));
    for (int s = 0; s < 1500; ++s) {  // 30 s
        if (s == 300) f.engine.input().SetKey(cp::Key::D, true);
        if (s == 450) f.engine.input().SetKey(cp::Key::D, false);
        if (s == 700) {
            f.ui().Up(f.Ui("GasPedal"));
            f.ui().Down(f.Ui("BrakePedal"));
        }
        if (s == 800) {
            f.ui().Up(f.Ui("BrakePedal"));
            f.ui().Down(f.Ui("ReverseButton"));
            f.ui().Up(f.Ui("ReverseButton"));
            f.ui().Down(f.Ui("GasPedal"));
            f.engine.input().SetKey(cp::Key::A, true);
        }
        // Inputs are set before the step, so a change at step s already applies to step s.
        f.Steps(1);
        // One position after every 50 steps, or 30 in all.
        if (s % 50 == 49) track.push_back(f.car.root->transform().position());
    }
    return track;
}

}  // namespace

TEST(Driving, TheSameInputsGiveTheSamePathBitForBit) {
    const auto a = ScriptedRun();
    const auto b = ScriptedRun();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Exact equality on purpose: a tolerance would hide a small difference that grows over a
        // longer run.
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
        EXPECT_EQ(a[i].z, b[i].z) << i;
    }
    // Guards against two identical tracks of a car that never moved.
    EXPECT_GT((a.back() - a.front()).Length(), 5.0f);
}

TEST(Driving, LockedWheelsSkidWithOneSkidSoundForTheCar) {
    CarFixture f(5);
    f.Seconds(0.5f);
    f.car.body->SetVelocity(f.car.root->transform().forward() * 15.0f);
    f.ui().Down(f.Ui("BrakePedal"));
    bool smoked = false;
    for (int s = 0; s < 20; ++s) {
        f.Steps(1);
        int playing = 0;
        for (auto* fx : f.car.wheelEffects) {
            playing += fx->PlayingAudio() ? 1 : 0;
            smoked = smoked || !fx->puffs().empty();
        }
        // The four wheels together may play at most one sound from the first step on. The first
        // three steps are allowed to be silent; after them exactly one must be playing.
        EXPECT_LE(playing, 1);
        if (s > 2) {
            EXPECT_EQ(playing, 1) << "step " << s;
        }
    }
    EXPECT_TRUE(smoked);
    f.Seconds(5.0f);  // stopped: nothing slips any more
    for (auto* fx : f.car.wheelEffects) EXPECT_FALSE(fx->PlayingAudio());
}
