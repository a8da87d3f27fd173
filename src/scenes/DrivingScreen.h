#pragma once
// The driving screen: pedals, selector, steering, dashboard lamps and read-outs, wired to the
// driver controls of the level's cars. Every control acts on whichever of the cars is active.
#include <memory>
#include <span>
#include <vector>

namespace cp {
class Scene;
class GameObject;
class Image;
class Text;
}  // namespace cp

namespace carpark {

class CarUserControl;
class ControlLayout;

struct DrivingScreen {
    cp::GameObject* canvas = nullptr;  ///< "DrivingCanvas"; level scenes may add their own widgets
    cp::GameObject* startEngineButton = nullptr;
    cp::GameObject* gasPedal = nullptr;
    cp::GameObject* brakePedal = nullptr;
    cp::GameObject* driveButton = nullptr;
    cp::GameObject* reverseButton = nullptr;
    cp::GameObject* steeringWheel = nullptr;
    cp::GameObject* arrowLeft = nullptr;
    cp::GameObject* arrowRight = nullptr;
    cp::GameObject* touchArea = nullptr;
    /// Hidden until a filling station's trigger shows it: give these to GasRefill.
    cp::GameObject* refillButton = nullptr;
    std::vector<cp::Image*> refillButtonImages;
    cp::Image* fuelGauge = nullptr;
    cp::Image* healthBar = nullptr;
    cp::Text* speedometer = nullptr;
    cp::Text* xpText = nullptr;
    /// The parking sensors' car and bars, under the pause button; shown while something is near.
    cp::GameObject* sensorPanel = nullptr;
    /// Where the player has put the driving controls; a scene adds its own controls to `fixed`.
    ControlLayout* layout = nullptr;
    /// The cars the controls drive; the first active one is driven.
    std::shared_ptr<std::vector<CarUserControl*>> cars;
    CarUserControl* ActiveCar() const;
};

DrivingScreen BuildDrivingScreen(cp::Scene& scene, std::span<CarUserControl* const> cars);
inline DrivingScreen BuildDrivingScreen(cp::Scene& scene, CarUserControl& car) {
    CarUserControl* one[1] = {&car};
    return BuildDrivingScreen(scene, std::span<CarUserControl* const>(one));
}

}  // namespace carpark
