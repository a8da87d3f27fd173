// The fuel tanks: first fill, burning, refilling and the fuel lamps.
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "core/CarTable.h"
#include "platform/ui/Image.h"
#include "vehicle/CarController.h"
#include "vehicle/CarFuel.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/GasRefill.h"

using namespace carpark;

namespace {

constexpr int kHonda = 4;  // carousel index of the car with fuel number 1

// Marks the tank as already filled once, so that the first fill does not replace the amount. Index
// 0 belongs to fuel number 1, so this works only with the car of kHonda. The amount is captured by
// value because the function runs after Tank has returned.
std::function<void(cp::Prefs&)> Tank(float amount) {
    return [amount](cp::Prefs& p) {
        p.SetInt(keys::NewC[0], 1);
        p.SetFloat(keys::Fuelammount[0], amount);
    };
}

}  // namespace

TEST(Fuel, EveryCarCarriesTheTankOfItsRow) {
    for (const CarInfo& ids : kCars) {
        SCOPED_TRACE(ids.carouselIndex);
        CarFixture f(ids.carouselIndex);
        ASSERT_NE(f.car.fuel, nullptr);
        EXPECT_EQ(f.car.fuel->fuelNumber(), ids.fuelNumber);
        // Fuel numbers start at 1 and the key array at 0, hence the minus one.
        EXPECT_EQ(f.prefs().GetInt(keys::NewC[static_cast<size_t>(ids.fuelNumber - 1)]), 1);  // first fill
        f.Steps(1);
        EXPECT_FLOAT_EQ(f.prefs().GetFloat(TankKeyOf(ids.carouselIndex)), 100.0f);
    }
}

TEST(Fuel, BurnsTenSecondsOfDrivingAtTheCarsRate) {
    struct Case {
        const char* what;
        int gear;
        int acc;
        bool sport;
        float burnt;
    };
    const Case cases[] = {
        {"drive", 1, 1, false, 0.3f},   {"reverse", -1, 1, false, 0.3f}, {"sport", 1, 1, true, 0.4f},
        {"no gear", 0, 1, false, 0.0f}, {"pedal up", 1, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A tank of 1 rather than 100 keeps rounding within the tolerance. A step burns about
        // 0.0006 units, and floats near 100 lie 7.6e-6 apart, which could add up over 500 steps.
        CarFixture f(kHonda, Tank(1.0f));
        f.car.controls->SetEnabled(false);  // the store keys alone stand for the pedal and selector
        if (c.sport) f.car.controller->SportOnOff();
        // Sport takes effect in the next frame, so one runs before the gear and pedal keys start
        // the burning.
        f.Frame();
        f.prefs().SetInt(keys::Drivesel, c.gear);
        f.prefs().SetInt(keys::Acc, c.acc);
        f.Seconds(10.0f);
        EXPECT_NEAR(1.0f - f.car.fuel->FuelAmount, c.burnt, 2e-5f);
    }
}

// Filling runs at 10 units a second, so 9.9 s gives about 99 and 10.1 s would give 101. The amount
// must stop at exactly 100, and the request key must clear itself.
TEST(Fuel, RefillingFromEmptyTakesTenSeconds) {
    CarFixture f(kHonda, Tank(0.0f));
    f.prefs().SetInt(keys::Refill, 1);
    f.Seconds(9.9f);
    EXPECT_LT(f.car.fuel->FuelAmount, 100.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::Refill), 1);
    f.Seconds(0.2f);
    EXPECT_EQ(f.car.fuel->FuelAmount, 100.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::Refill), 0);
}

TEST(Fuel, RefillOnAFullTankStopsAtTheNextStep) {
    CarFixture f(kHonda);
    f.prefs().SetInt(keys::Refill, 1);
    f.Steps(1);
    EXPECT_EQ(f.prefs().GetInt(keys::Refill), 0);
}

TEST(Fuel, TheLitLampFromFifteenUnitsDown) {
    struct Case {
        float amount;
        bool lit;
    };
    // The limit itself counts as low: 15 lights the lamp and 15.01 does not. The two lamps are
    // always opposite, and the gauge shows the amount over 100, so 15 units fill 0.15 of it.
    for (const Case c : {Case{15.0f, true}, Case{15.01f, false}, Case{0.0f, true}, Case{80.0f, false}}) {
        SCOPED_TRACE(c.amount);
        CarFixture f(kHonda, Tank(c.amount));
        f.Steps(2);
        EXPECT_EQ(f.Ui("FuelLampLit").GetComponent<cp::Image>()->enabled(), c.lit);
        EXPECT_EQ(f.Ui("FuelLampUnlit").GetComponent<cp::Image>()->enabled(), !c.lit);
        EXPECT_FLOAT_EQ(f.screen.fuelGauge->fillAmount, c.amount / 100.0f);
    }
}

TEST(Fuel, RunningDryForcesNoGearAndDarkensTheSelectorLamps) {
    CarFixture f(kHonda, Tank(0.001f));
    f.StartEngine();
    f.ui().Down(f.Ui("GasPedal"));
    f.Seconds(0.5f);
    EXPECT_LE(f.car.fuel->FuelAmount, 0.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::Drivesel), 0);
    EXPECT_FALSE(f.Ui("D").GetComponent<cp::Image>()->enabled());
    EXPECT_FALSE(f.Ui("R").GetComponent<cp::Image>()->enabled());
    // At 0.03 units a second the tank is empty after two steps, and losing the gear stops the
    // burning. Had it gone on for the whole half second, the amount would be about 0.001 - 0.015 =
    // -0.014.
    EXPECT_GE(f.prefs().GetFloat(keys::CurrF), -0.01f);
}

TEST(Fuel, AStationShowsItsButtonWhileTheCarIsInside) {
    CarFixture f(kHonda, Tank(40.0f));
    cp::GameObject& station = f.scene().CreateObject("Station");
    station.transform().SetPosition({0.0f, 1.0f, 20.0f});
    auto& zone = station.AddComponent<cp::BoxCollider>();
    zone.isTrigger = true;
    // Centred on z = 20, the zone reaches from z = 18 to 22, well away from where the car starts.
    zone.size = {8.0f, 2.0f, 4.0f};
    auto& refill = station.AddComponent<GasRefill>();
    refill.GasRefillButton = f.screen.refillButtonImages;
    f.Steps(2);
    EXPECT_FALSE(f.Shown("RefillButton"));
    f.car.body->MovePosition({0.0f, 0.1f, 20.0f});
    // The button depends on the trigger contact, which physics steps have to find after the car
    // has been moved.
    f.Steps(3);
    EXPECT_TRUE(f.Shown("RefillButton"));
    ASSERT_TRUE(f.ui().Press(f.Ui("RefillButton")));
    EXPECT_EQ(f.prefs().GetInt(keys::Refill), 1);
    f.car.body->MovePosition({0.0f, 0.1f, 0.0f});
    f.Steps(3);
    EXPECT_FALSE(f.Shown("RefillButton"));
    f.Seconds(1.0f);  // leaving the station does not stop the filling
    // 40 units plus 10 a second for 1.06 s, counting the three steps above, gives about 50.6. Had
    // the filling stopped on leaving, the amount would have stayed near 40.
    EXPECT_GT(f.car.fuel->FuelAmount, 50.0f);
}
