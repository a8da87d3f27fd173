#pragma once
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class GameObject;
}

namespace carpark {

class Audio_Click;

/// The car carousel. In the garage its children are the display cars; in a level scene they are
/// the drivable cars, so starting it activates the selected car. Child order = carousel index.
class CarSelection : public cp::Component {
public:
    /// The children of this object in child order, filled at start.
    std::vector<cp::GameObject*> characterList;
    /// Carousel index of the car shown, 0 .. child count - 1.
    int Index = 0;
    /// Copy of `Index`, refreshed every frame; the garage panel reads this one.
    int car = 0;
    Audio_Click* click = nullptr;
    /// Last value written to "Ingametime", seconds.
    float gametime = 0.0f;

    void Start() override;
    /// Keeps `car` current and adds this frame to the play time.
    void Update() override;

    void ToggleLeft();
    void ToggleRight();
    /// Selects the shown car; the panel plays its engine start in its next frame.
    void ConfirmButton();

private:
    void Show(int index, bool on);
    void PlayClick();
};

}  // namespace carpark
