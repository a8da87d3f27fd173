/*
 * Follows the car in two modes chosen each physics step by timeLeft: above zero the rig is the
 * car's child and moves rigidly with it, at zero it is detached and eases after it. The touch flag
 * refills timeLeft and the LoseTime routine drains it.
 */
#include "camera/CarCam.h"

#include "camera/CarCamAnchor.h"
#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

void CarCam::Awake() {
    rootNode = &transform();
    car = rootNode->parent();
    carPhysics = car ? car->gameObject().GetComponent<cp::Rigidbody>() : nullptr;
    if (car) {
        // The link runs both ways, so whichever of car and rig is destroyed first clears the
        // other's pointer.
        anchor_ = &car->gameObject().AddComponent<CarCamAnchor>();
        anchor_->rig = this;
    }
}

void CarCam::OnDestroy() {
    if (anchor_) anchor_->rig = nullptr;
    anchor_ = nullptr;
}

void CarCam::CarGone() {
    // An attached rig dies with the car; a free one stays where it is.
    car = nullptr;
    carPhysics = nullptr;
    anchor_ = nullptr;
}

void CarCam::Start() {
    // Awake must have read the parent as the car before the rig leaves it.
    rootNode->SetParent(nullptr);
    Ok = 0;
}

cp::Routine CarCam::LoseTime() {
    co_await cp::WaitForSeconds{1.0f};
    // Never ends by itself: FixedUpdate stops it on touch and resets a negative count to zero.
    for (;;) {
        timeLeft--;
        co_await cp::WaitForSeconds{1.0f};
    }
}

cp::Vec3 CarCam::HeadingFor(cp::Vec3 nose, cp::Vec3 velocity) const {
    // With the default threshold, 1.5 m/s forward gives the nose and 5 m/s the direction of
    // travel, which differs in a slide.
    if (velocity.Length() < rotationThreshold || cp::Dot(velocity, nose) < 0.0f) return nose;
    return velocity.Normalized();
}

void CarCam::EaseOrbitBack(float dt) {
    if (!returning_ || !orbit) return;
    returnClock_ += dt;
    const float t = orbitReturnTime > 0.0f ? cp::Clamp01(returnClock_ / orbitReturnTime) : 1.0f;
    const float s = t * t * (3.0f - 2.0f * t);  // starts and lands gently
    orbit->SetLocalRotation(cp::Slerp(returnFrom_, cp::Quat::Identity(), s));
    if (t >= 1.0f) returning_ = false;
}

void CarCam::FixedUpdate() {
    if (!car || !carPhysics) {
        log().ErrorOnce("CarCam.car", "CarCam: no car with a rigid body to follow");
        return;
    }
    const int touch = prefs().GetInt(keys::Touch);
    if (touch == 1) {
        StopRoutine("LoseTime");
        timeLeft = 3;
        Ok = 0;
    }
    if (touch == 0 && Ok == 0) {
        StartRoutine("LoseTime", LoseTime());
        // Keeps later steps from starting the countdown again until a touch clears it.
        Ok = 1;
    }

    if (timeLeft > 0) {
        if (rootNode->parent() != car) rootNode->SetParent(car, true);
        attached_ = true;
        // A new touch cancels an unfinished return, so it does not fight the finger.
        returning_ = false;
        return;
    }
    timeLeft = 0;
    if (rootNode->parent()) rootNode->SetParent(nullptr, true);
    const float dt = time().deltaTime();
    // True only on the first step after riding, so the return starts once, from the orbit's turn
    // at that moment.
    if (attached_) {
        attached_ = false;
        if (orbit) {
            returning_ = true;
            returnClock_ = 0.0f;
            returnFrom_ = orbit->localRotation();
        }
    }
    EaseOrbitBack(dt);

    // Closes a share of the gap per step: 10 x 0.02 s would be a fifth.
    rootNode->SetPosition(cp::Lerp(rootNode->position(), car->position(), cameraStickiness * dt));
    const cp::Vec3 look = HeadingFor(car->forward(), carPhysics->velocity());
    const cp::Quat target = cp::Quat::LookRotation(look, cp::Vec3::Up());
    rootNode->SetRotation(cp::Slerp(rootNode->rotation(), target, cameraRotationSpeed * dt));
}

}  // namespace carpark
