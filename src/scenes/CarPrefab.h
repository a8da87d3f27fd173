#pragma once
// Builds one of the thirteen drivable cars as an object tree: body, wheels, lights, plate, the
// car's components and sounds, and its chase camera rig.
#include <array>
#include <functional>

#include "platform/engine/Math.h"

namespace cp {
class Scene;
class GameObject;
class Rigidbody;
class WheelCollider;
class WheelEffects;
class Camera;
class TextMesh;
}  // namespace cp

namespace carpark {

class CarController;
class CarUserControl;
class CarAudio;
class CarFuel;
class Speedometer;
class CarCam;
class CameraTouch;
class CameraViews;

struct CarParts {
    cp::GameObject* root = nullptr;
    cp::Rigidbody* body = nullptr;
    CarController* controller = nullptr;
    CarUserControl* controls = nullptr;
    CarAudio* audio = nullptr;
    CarFuel* fuel = nullptr;
    Speedometer* speedometer = nullptr;
    std::array<cp::WheelCollider*, 4> wheels{};
    std::array<cp::WheelEffects*, 4> wheelEffects{};
    cp::TextMesh* plate = nullptr;
    CarCam* chaseRig = nullptr;  ///< null without a camera
    CameraTouch* touchOrbit = nullptr;
    cp::Camera* camera = nullptr;
    CameraViews* views = nullptr;  ///< the camera button's views
};

struct CarPrefabOptions {
    cp::Vec3 position{0, 0, 0};  ///< where the car stands (the ground under its middle)
    float yaw = 0.0f;            ///< degrees
    cp::GameObject* parent = nullptr;
    bool withCamera = true;  ///< the chase rig with its camera
    bool active = true;
    /// Called last, with the built car: level scenes add what they need on top.
    std::function<void(CarParts&, int carouselIndex)> decorate;
};

/// Builds the car of carousel index 0..12 (other values build the car at index 0).
CarParts BuildCar(cp::Scene& scene, int carouselIndex, const CarPrefabOptions& options = {});

}  // namespace carpark
