/*
 * Passes presses on the pedal to the car's controls, and ignores them while `car` is null.
 */
#include "vehicle/ForwardButton.h"

#include "platform/engine/GameObject.h"
#include "vehicle/CarUserControl.h"

namespace carpark {

ForwardButton* ForwardButton::instance = nullptr;

void ForwardButton::Setplayer(cp::GameObject& player) { car = player.GetComponent<CarUserControl>(); }

void ForwardButton::Awake() {
    if (!instance) instance = this;
}

// A later pedal never took the pointer, so its end must not clear it.
void ForwardButton::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ForwardButton::OnPointerDown(const cp::PointerEvent&) {
    if (car) car->Forward();
}

void ForwardButton::OnPointerUp(const cp::PointerEvent&) {
    if (car) car->AcceleratorUp();
}

}  // namespace carpark
