/*
 * Passes presses to the car set by Setplayer, and does nothing while there is none.
 */
#include "vehicle/BackButton.h"

#include "platform/engine/GameObject.h"
#include "vehicle/CarUserControl.h"

namespace carpark {

BackButton* BackButton::instance = nullptr;

void BackButton::Setplayer(cp::GameObject& player) { car = player.GetComponent<CarUserControl>(); }

void BackButton::Awake() {
    if (!instance) instance = this;
}

void BackButton::OnDestroy() {
    // A second button that never became the instance must not clear the first one's pointer.
    if (instance == this) instance = nullptr;
}

void BackButton::OnPointerDown(const cp::PointerEvent&) {
    if (car) car->Backward();
}

void BackButton::OnPointerUp(const cp::PointerEvent&) {
    if (car) car->AcceleratorUp();
}

}  // namespace carpark
