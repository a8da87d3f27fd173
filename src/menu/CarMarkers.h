#pragma once
// The marker of every drivable car: when its object starts it announces its carousel index under
// "Car". One class per car so a scene names exactly which car an object is.
#include "core/Keys.h"
#include "platform/engine/Component.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

template <int CarouselIndex>
class CarMarker : public cp::Component {
public:
    static constexpr int kCarouselIndex = CarouselIndex;
    void Start() override { prefs().SetInt(keys::Car, CarouselIndex); }
};

class Car01 : public CarMarker<0> {};
class Car02 : public CarMarker<1> {};
class Car03 : public CarMarker<2> {};
class Car04 : public CarMarker<3> {};
class Car05 : public CarMarker<4> {};
class Car06 : public CarMarker<5> {};
class Car07 : public CarMarker<6> {};
class Car08 : public CarMarker<7> {};
class Car09 : public CarMarker<8> {};
class Car10 : public CarMarker<9> {};
class Car11 : public CarMarker<10> {};
class Car12 : public CarMarker<11> {};
class Car13 : public CarMarker<12> {};

/// Adds the marker of carousel index 0..12 to an object (scene builders); false outside that range.
bool AddCarMarker(cp::GameObject& car, int carouselIndex);

}  // namespace carpark
