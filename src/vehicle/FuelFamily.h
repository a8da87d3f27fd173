#pragma once
// The thirteen fuel tanks, one per car model: fuel number and the rates off and in sport mode.
#include <memory>

#include "vehicle/CarFuel.h"

namespace cp {
class GameObject;
}

namespace carpark {

// Left as laid out: one member of the family a line.
// clang-format off
class FuelHonda : public CarFuel { public: FuelHonda() : CarFuel(1, 0.03f, 0.04f) {} };
class FuelLambo : public CarFuel { public: FuelLambo() : CarFuel(2, 0.08f, 0.1f) {} };
class FuelMerc : public CarFuel { public: FuelMerc() : CarFuel(3, 0.05f, 0.06f) {} };
class FuelBug : public CarFuel { public: FuelBug() : CarFuel(4, 0.14f, 0.2f) {} };
class FuelOldCar : public CarFuel { public: FuelOldCar() : CarFuel(5, 0.05f, 0.06f) {} };
class FuelJeep : public CarFuel { public: FuelJeep() : CarFuel(6, 0.052f, 0.062f) {} };
class FuelMinibus : public CarFuel { public: FuelMinibus() : CarFuel(7, 0.055f, 0.063f) {} };
class FuelMustang : public CarFuel { public: FuelMustang() : CarFuel(8, 0.07f, 0.08f) {} };
class FuelToyota : public CarFuel { public: FuelToyota() : CarFuel(9, 0.053f, 0.065f) {} };
class FuelPolice : public CarFuel { public: FuelPolice() : CarFuel(10, 0.05f, 0.06f) {} };
class FuelAmbulance : public CarFuel { public: FuelAmbulance() : CarFuel(11, 0.08f, 0.085f) {} };
class FuelHotRod : public CarFuel { public: FuelHotRod() : CarFuel(12, 0.07f, 0.08f) {} };
class FuelAston : public CarFuel { public: FuelAston() : CarFuel(13, 0.06f, 0.067f) {} };
// clang-format on

/// Adds the family member of fuel number 1..13 to a car object (null for any other number).
CarFuel* AddFuelComponent(cp::GameObject& car, int fuelNumber);

}  // namespace carpark
