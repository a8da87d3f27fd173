// Parking sensors: the gap to what is ahead or behind, as bars on the screen and as beeps that
// quicken as it closes, only while they are switched on and the engine runs at parking speed.
#include <gtest/gtest.h>

#include <cmath>

#include "CarFixture.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/ParkingSensors.h"

namespace {

namespace sensors = carpark::sensors;

// Checks the sensors twice over: first the plain functions that turn a gap into bars and a beep
// period, then the component on a car parked a known distance from a wall or kerb. The later tests
// use those same functions to work out what the component should show and sound, so the table here
// is what fixes the actual figures. The component also depends on the engine, the sensor setting
// and the selector, and the tests change these one at a time.
TEST(ParkingSensors, TheGapSetsTheBarsAndTheBeepRate) {
    struct Case {
        float gap;
        int bars;
        float period;  // seconds between beeps: kNone silent, 0 steady
    };
    // The periods lie close to a straight line from 0.12 s at 0.3 m to 0.75 s at 1.5 m. For 0.6 m
    // that is 0.12 + 0.3 * 0.525 = 0.2775, within the tolerance of 0.278. Under 0.3 m the period
    // is 0, a steady tone.
    const Case cases[] = {
        {sensors::kNone, 0, sensors::kNone},
        {std::nanf(""), 0, sensors::kNone},  // a cast that made no sense is no obstacle
        {5.0f, 0, sensors::kNone},
        {1.5f, 0, sensors::kNone},
        {1.49f, 1, 0.745f},
        {1.0f, 2, 0.486f},
        {0.6f, 3, 0.278f},
        {0.31f, 3, 0.125f},
        {0.29f, 4, 0.0f},
        {0.0f, 4, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        EXPECT_EQ(sensors::Bars(c.gap), c.bars);
        // kNone marks silence and is not a length of time, so it is compared exactly.
        if (c.period == sensors::kNone) EXPECT_EQ(sensors::BeepPeriod(c.gap), sensors::kNone);
        else EXPECT_NEAR(sensors::BeepPeriod(c.gap), c.period, 0.002f);
    }
    // Closer never beeps slower.
    for (float g = 0.3f; g < 1.5f; g += 0.05f) EXPECT_LE(sensors::BeepPeriod(g), sensors::BeepPeriod(g + 0.05f)) << g;
}

// The fixture's car at the origin facing +z, its front bumper `gap` from a wall ahead (or its
// rear bumper from a wall behind).
struct SensorCar {
    std::unique_ptr<CarFixture> f;
    carpark::ParkingSensors* sensors = nullptr;

    // Measured from a throwaway car, because the wall's place must be known before the real
    // fixture is built. It is the distance from the car's origin to the front of its body.
    static float HalfLength() {
        CarFixture probe;
        const auto& shell = *probe.car.root->GetComponent<cp::BoxCollider>();
        return shell.center().z + shell.size().z * 0.5f;
    }
    SensorCar(float gap, bool behind, std::function<void(cp::Prefs&)> prepare = {}) {
        // Static, so the throwaway car is built only once for all the tests.
        static const float half = HalfLength();
        const float face = half + gap + 0.5f;  // the wall is a metre thick
        f = std::make_unique<CarFixture>(0, std::move(prepare), cp::Vec3{0.0f, 1.0f, behind ? -face : face});
        sensors = f->car.root->GetComponent<carpark::ParkingSensors>();
        f->Steps(20);  // settled on its springs
    }
    // End 0 is the front and 1 the rear; sector 1 is the one that faces the wall. A bar counts as
    // lit by its opacity, not by being present.
    int Lit(int end, int sector) const {
        int n = 0;
        for (cp::Image* bar : sensors->bars[static_cast<size_t>(end)][static_cast<size_t>(sector)])
            n += bar->color.a > 0.9f ? 1 : 0;
        return n;
    }
    // A running total, so a test takes a count first and looks at the difference.
    int Beeps() const { return sensors->beep->playCount(); }
};

TEST(ParkingSensors, AWallAheadIsMeasuredShownAndHeard) {
    // 0.15 m gives the steady tone, the next three give beeps, and 2.5 m is out of range.
    for (float gap : {0.15f, 0.5f, 1.0f, 1.35f, 2.5f}) {
        SCOPED_TRACE(gap);
        SensorCar c(gap, false);
        c.f->StartEngine();
        ASSERT_EQ(c.f->car.controls->EngineON, 1);
        const int before = c.Beeps();
        c.f->Seconds(3.0f);
        const bool near = gap < sensors::kRange;
        if (near) EXPECT_NEAR(c.sensors->front[1], gap, 0.05f);
        else EXPECT_EQ(c.sensors->front[1], sensors::kNone);
        EXPECT_EQ(c.sensors->rear[1], sensors::kNone);
        EXPECT_EQ(c.f->screen.sensorPanel->activeSelf(), near);
        if (near) {
            EXPECT_EQ(c.Lit(0, 1), sensors::Bars(gap));
            EXPECT_EQ(c.Lit(1, 1), 0);
        }
        const int beeps = c.Beeps() - before;
        const float period = sensors::BeepPeriod(gap);
        EXPECT_EQ(c.sensors->tone->isPlaying(), period == 0.0f);
        // A steady tone is a separate source, so it adds no beeps. At 0.5 m the period is about
        // 0.225 s, so 3 s should hold about 13 beeps, give or take 1.5.
        if (period == 0.0f || period == sensors::kNone) EXPECT_EQ(beeps, 0);
        else EXPECT_NEAR(beeps, 3.0f / period, 1.5f);
    }
}

TEST(ParkingSensors, OnlyTheEndTheSelectorDrivesTowardsBeepsButBothShow) {
    SensorCar c(0.5f, true);
    c.f->StartEngine();
    c.f->Seconds(1.0f);
    EXPECT_NEAR(c.sensors->rear[1], 0.5f, 0.05f);
    EXPECT_EQ(c.Lit(1, 1), 3);
    EXPECT_TRUE(c.f->screen.sensorPanel->activeSelf());
    // Whatever was counted up to here is the baseline; the next second in D must add nothing to
    // it.
    const int inDrive = c.Beeps();
    c.f->Seconds(1.0f);
    EXPECT_EQ(c.Beeps(), inDrive) << "the wall behind a car in D is not in its way";
    // -1 selects reverse. The change is picked up while driving, with no reload.
    c.f->prefs().SetInt(carpark::keys::Drivesel, -1);
    c.f->Seconds(1.0f);
    EXPECT_GE(c.Beeps() - inDrive, 2);
}

TEST(ParkingSensors, SilentAndHiddenWhenSwitchedOffOrTheEngineIsOff) {
    {
        // The setting is inverted: 1 switches the sensors off and 0 switches them on.
        SensorCar off(0.5f, false, [](cp::Prefs& p) { p.SetInt(carpark::keys::Sensors, 1); });
        off.f->StartEngine();
        off.f->Seconds(2.0f);
        EXPECT_EQ(off.sensors->front[1], sensors::kNone);
        EXPECT_EQ(off.Beeps(), 0);
        EXPECT_FALSE(off.f->screen.sensorPanel->activeSelf());
        // Switched on again mid-drive, they start at once.
        off.f->prefs().SetInt(carpark::keys::Sensors, 0);
        off.f->Seconds(1.0f);
        EXPECT_TRUE(off.f->screen.sensorPanel->activeSelf());
        EXPECT_GE(off.Beeps(), 2);
    }
    // At 0.2 m a running engine would bring the steady tone, so the silence here comes from the
    // engine being off.
    SensorCar parked(0.2f, false);
    parked.f->Seconds(2.0f);
    EXPECT_FALSE(parked.sensors->tone->isPlaying());
    EXPECT_FALSE(parked.f->screen.sensorPanel->activeSelf());
}

TEST(ParkingSensors, AKerbTooLowForTheBodyIsSeenAndTheGroundIsNot) {
    CarFixture f;
    auto* sensors = f.car.root->GetComponent<carpark::ParkingSensors>();
    const auto& shell = *f.car.root->GetComponent<cp::BoxCollider>();
    const float front = shell.center().z + shell.size().z * 0.5f;
    cp::GameObject& kerb = f.scene().CreateObject("Kerb");
    // Half its height, 0.075, stands the kerb on the ground. Half its depth, 0.15, is added so
    // that its near face, not its middle, is 0.8 m from the bumper.
    kerb.transform().SetPosition({0.0f, 0.075f, front + 0.8f + 0.15f});
    kerb.AddComponent<cp::BoxCollider>().size = {6.0f, 0.15f, 0.3f};
    f.Steps(20);
    f.StartEngine();
    f.Seconds(0.5f);
    EXPECT_NEAR(sensors->front[1], 0.8f, 0.05f);
    for (float g : sensors->rear) EXPECT_EQ(g, sensors::kNone) << "the flat ground behind is no obstacle";
}

}  // namespace
