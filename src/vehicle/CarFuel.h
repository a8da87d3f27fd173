#pragma once
// A car's fuel tank: stores and burns fuel once per physics step. Every car model has its own
// tank key and rates; FuelFamily.h names the thirteen members.
#include "platform/engine/Component.h"

namespace cp {
class Image;
}

namespace carpark {

class CarController;

class CarFuel : public cp::Component {
public:
    /// `fuelNumber` 1..13 picks the tank keys; rates are units per second.
    CarFuel(int fuelNumber, float rateSportOff, float rateSportOn);

    CarController* m_Car = nullptr;  ///< taken from the car object when the scene leaves it empty
    cp::Image* BarImage = nullptr;
    float consumption = 0.0f;  // units per second
    float FuelAmount = 100.0f;
    static constexpr int MAX_FUEL = 100;
    float fueltime = 0.0f;

    int fuelNumber() const { return fuelNumber_; }
    float rateSportOff() const { return rateOff_; }
    float rateSportOn() const { return rateOn_; }

    float Normalized() const { return FuelAmount / static_cast<float>(MAX_FUEL); }
    /// Subtracts only when the tank covers the amount.
    void fuelUSage(int amount);

    void Start() override;
    void FixedUpdate() override;

private:
    int fuelNumber_;
    float rateOff_, rateOn_;
};

}  // namespace carpark
