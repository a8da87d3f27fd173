/*
 * Turns a carousel index known only at run time into one of the thirteen marker classes, whose
 * index is fixed at compile time. Index n adds the class numbered n + 1, so 0 gives Car01 and 12
 * gives Car13.
 */
#include "menu/CarMarkers.h"

#include "platform/engine/GameObject.h"

namespace carpark {

bool AddCarMarker(cp::GameObject& car, int carouselIndex) {
    switch (carouselIndex) {
        case 0: car.AddComponent<Car01>(); return true;
        case 1: car.AddComponent<Car02>(); return true;
        case 2: car.AddComponent<Car03>(); return true;
        case 3: car.AddComponent<Car04>(); return true;
        case 4: car.AddComponent<Car05>(); return true;
        case 5: car.AddComponent<Car06>(); return true;
        case 6: car.AddComponent<Car07>(); return true;
        case 7: car.AddComponent<Car08>(); return true;
        case 8: car.AddComponent<Car09>(); return true;
        case 9: car.AddComponent<Car10>(); return true;
        case 10: car.AddComponent<Car11>(); return true;
        case 11: car.AddComponent<Car12>(); return true;
        case 12: car.AddComponent<Car13>(); return true;
        // Nothing has been added to the object in this case.
        default: return false;
    }
}

}  // namespace carpark
