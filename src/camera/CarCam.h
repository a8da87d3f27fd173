#pragma once
// The chase rig of the player's car: eases after the car's position and heading, and rides on
// the car while the player orbits the view by touch, until three seconds after the finger lifts;
// then the orbit eases back behind the car.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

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
    /// The touch orbit's pivot under the rig: turned back to the rig's heading when the chase
    /// resumes, so the view returns behind the car. Null: no orbit to bring back.
    cp::Transform* orbit = nullptr;
    int timeLeft = 0;  ///< seconds before the rig leaves the car and chases again
    int Ok = 0;        ///< 1 once the re-follow countdown runs
    /// Speed below which the rig looks along the car's nose: about a brisk walk, so a car
    /// creeping or slewing into a bay does not swing the view about.
    float rotationThreshold = 2.0f;    // m/s
    float cameraStickiness = 10.0f;    // 1/s
    float cameraRotationSpeed = 5.0f;  // 1/s
    float orbitReturnTime = 0.5f;      // seconds for the orbit to ease back behind the car

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    /// The car is being destroyed: stop following it.
    void CarGone();
    /// The direction the rig turns to for a car with this nose and velocity: the nose when slow
    /// or reversing (a view turned round to the way the car backs would mirror the steering),
    /// else the way the car travels.
    cp::Vec3 HeadingFor(cp::Vec3 nose, cp::Vec3 velocity) const;

private:
    CarCamAnchor* anchor_ = nullptr;
    bool attached_ = false;
    bool returning_ = false;    // the orbit is easing back
    float returnClock_ = 0.0f;  // seconds since the chase resumed
    cp::Quat returnFrom_{};     // the orbit's turn when it did
    cp::Routine LoseTime();
    void EaseOrbitBack(float dt);
};

}  // namespace carpark
