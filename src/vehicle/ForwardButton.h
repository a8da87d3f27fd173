#pragma once
// The accelerator pedal: pointer down presses the accelerator, pointer up releases the pedals.
#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace carpark {

class CarUserControl;

class ForwardButton : public cp::Component, public cp::PointerHandler {
public:
    /// The first pedal to wake; cleared when its object dies.
    static ForwardButton* instance;
    CarUserControl* car = nullptr;

    /// Takes the driver controls of the given car.
    void Setplayer(cp::GameObject& player);

    void Awake() override;
    void OnDestroy() override;
    void OnPointerDown(const cp::PointerEvent&) override;
    void OnPointerUp(const cp::PointerEvent&) override;
};

}  // namespace carpark
