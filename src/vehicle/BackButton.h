#pragma once
// The reverse button: pointer down selects reverse, pointer up releases the pedals.
#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace carpark {

class CarUserControl;

class BackButton : public cp::Component, public cp::PointerHandler {
public:
    /// The first reverse button to wake; cleared when its object dies.
    static BackButton* instance;
    CarUserControl* car = nullptr;

    void Setplayer(cp::GameObject& player);

    void Awake() override;
    void OnDestroy() override;
    void OnPointerDown(const cp::PointerEvent&) override;
    void OnPointerUp(const cp::PointerEvent&) override;
};

}  // namespace carpark
