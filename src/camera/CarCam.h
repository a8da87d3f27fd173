#pragma once
// The chase rig of the player's car: eases after the car's position and heading, and rides on
// the car while the player orbits the view by touch, until three seconds after the finger lifts.
#include "platform/engine/Component.h"

namespace cp {
class Transform;
class Rigidbody;
}  // namespace cp

namespace carpark {

class CarCamAnchor;

class CarCam : public cp::Component {
public:
    cp::Transform* rootNode = nullptr;
    cp::Transform* car = nullptr;
    cp::Rigidbody* carPhysics = nullptr;
    int timeLeft = 0;  ///< seconds before the rig leaves the car and chases again
    int Ok = 0;        ///< 1 once the re-follow countdown runs
    float rotationThreshold = 1.0f;  // m/s
    float cameraStickiness = 10.0f;  // 1/s
    float cameraRotationSpeed = 5.0f;  // 1/s

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    /// The car is being destroyed: stop following it.
    void CarGone();

private:
    CarCamAnchor* anchor_ = nullptr;
    cp::Routine LoseTime();
};

}  // namespace carpark
