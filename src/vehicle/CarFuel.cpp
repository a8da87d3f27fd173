/*
 * Keeps one car's fuel level and shares it with the rest of the game through the stored
 * preferences. Start loads the level, then each physics step publishes it, draws the bar, picks
 * the burn rate from the sport flag, refills if asked, and burns last. What a step burns is
 * therefore published in the next one.
 */
#include "vehicle/CarFuel.h"

#include <algorithm>
#include <string>

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "vehicle/CarController.h"

namespace carpark {

CarFuel::CarFuel(int fuelNumber, float rateSportOff, float rateSportOn)
    : fuelNumber_(std::clamp(fuelNumber, 1, 13)), rateOff_(rateSportOff), rateOn_(rateSportOn) {
    consumption = rateOff_;
    // The tank publishes "CurrF" before the driver controls read it in the same step; otherwise
    // the first step of a level would see the last level's value and could force no gear.
    SetExecutionOrder(-10);
}

// All or nothing: with 5 units left, a request for 10 takes none.
void CarFuel::fuelUSage(int amount) {
    if (FuelAmount >= static_cast<float>(amount)) FuelAmount -= static_cast<float>(amount);
}

void CarFuel::Start() {
    if (!m_Car) m_Car = gameObject().GetComponent<CarController>();
    const auto n = static_cast<size_t>(fuelNumber_ - 1);
    const int setUp = prefs().GetInt(keys::NewC[n]);
    // A tank never set up is marked and filled to 100; later starts load what was last stored.
    if (setUp == 0) {
        prefs().SetInt(keys::NewC[n], 1);
        prefs().SetFloat(keys::Fuelammount[n], 100.0f);
        FuelAmount = prefs().GetFloat(keys::Fuelammount[n]);
    } else if (setUp == 1) {
        FuelAmount = prefs().GetFloat(keys::Fuelammount[n]);
    }
}

void CarFuel::FixedUpdate() {
    const auto n = static_cast<size_t>(fuelNumber_ - 1);
    prefs().SetFloat(keys::Fuelammount[n], FuelAmount);
    prefs().SetFloat(keys::CurrF, FuelAmount);
    if (BarImage) BarImage->fillAmount = FuelAmount / static_cast<float>(MAX_FUEL);

    // Without a controller the level is still stored and shown, but neither refills nor burns.
    if (!m_Car) {
        log().ErrorOnce("CarFuel.car." + gameObject().name(),
                        "fuel tank on '" + gameObject().name() + "': no CarController on the car");
        return;
    }
    if (m_Car->SportOk == 0.0f) consumption = rateOff_;
    if (m_Car->SportOk == 1.0f) consumption = rateOn_;

    const float dt = time().deltaTime();
    fueltime = dt * 10.0f;
    // Refilling adds 10 units per second, so an empty tank takes about ten seconds; reaching full
    // clears the request.
    if (prefs().GetInt(keys::Refill) == 1) FuelAmount += fueltime;
    if (FuelAmount >= static_cast<float>(MAX_FUEL)) prefs().SetInt(keys::Refill, 0);
    FuelAmount = std::clamp(FuelAmount, 0.0f, static_cast<float>(MAX_FUEL));

    if (FuelAmount > 0.0f && prefs().GetInt(keys::Acc) == 1) {
        const int gear = prefs().GetInt(keys::Drivesel);
        // Reverse burns at the same rate as forward; neutral burns nothing, even with the pedal
        // down.
        if (gear == 1 || gear == -1) FuelAmount -= consumption * dt;
    }
}

}  // namespace carpark
