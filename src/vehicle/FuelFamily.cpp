/*
 * Maps a fuel number to its tank class, adds that component to the car and returns it.
 */
#include "vehicle/FuelFamily.h"

#include "platform/engine/GameObject.h"

namespace carpark {

CarFuel* AddFuelComponent(cp::GameObject& car, int fuelNumber) {
    // Each number must equal the one the class passes to CarFuel: case 4 adds FuelBug, which
    // passes 4.
    switch (fuelNumber) {
        case 1: return &car.AddComponent<FuelHonda>();
        case 2: return &car.AddComponent<FuelLambo>();
        case 3: return &car.AddComponent<FuelMerc>();
        case 4: return &car.AddComponent<FuelBug>();
        case 5: return &car.AddComponent<FuelOldCar>();
        case 6: return &car.AddComponent<FuelJeep>();
        case 7: return &car.AddComponent<FuelMinibus>();
        case 8: return &car.AddComponent<FuelMustang>();
        case 9: return &car.AddComponent<FuelToyota>();
        case 10: return &car.AddComponent<FuelPolice>();
        case 11: return &car.AddComponent<FuelAmbulance>();
        case 12: return &car.AddComponent<FuelHotRod>();
        case 13: return &car.AddComponent<FuelAston>();
        // Nothing is added here, so callers must check for null.
        default: return nullptr;
    }
}

}  // namespace carpark
