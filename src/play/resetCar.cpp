#include "play/resetCar.h"

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

bool resetCar::HostsOwnButton() const {
    return Button && transform().IsChildOf(Button->transform());
}

void resetCar::ResCar() {
    int32_t c = prefs().GetInt(keys::Character);
    if (c < 0 || static_cast<size_t>(c) >= Cars.size() || !Cars[static_cast<size_t>(c)]) {
        log().ErrorOnce("resetCar.car", "resetCar: no car for carousel index " + std::to_string(c));
        return;
    }
    cp::Transform& car = Cars[static_cast<size_t>(c)]->transform();
    car.SetRotation(cp::Quat::Identity());
    // World axes, not the car's own: up, and back along world depth.
    car.SetPosition(car.position() + cp::Vec3{0.0f, kLift, -kBack});

    if (!Button) {
        log().ErrorOnce("resetCar.button", "resetCar: no reset button");
        return;
    }
    if (HostsOwnButton()) {
        // Hiding our own object would stop the wait and lose the button for the rest of the level.
        log().ErrorOnce("resetCar.host", "resetCar: sits on its own button; the button is not hidden");
        return;
    }
    Button->SetActive(false);
    StartRoutine("ShowButtonLater", ShowButtonLater());
}

cp::Routine resetCar::ShowButtonLater() {
    co_await cp::WaitForSeconds{kHideTime};
    ui::Activate(Button, true);
}

}  // namespace carpark
