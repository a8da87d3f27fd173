#include "camera/CarCam.h"

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

void CarCam::Awake() {
    rootNode = &transform();
    car = rootNode->parent();
    carPhysics = car ? car->gameObject().GetComponent<cp::Rigidbody>() : nullptr;
}

void CarCam::Start() {
    rootNode->SetParent(nullptr);
    Ok = 0;
}

cp::Routine CarCam::LoseTime() {
    co_await cp::WaitForSeconds{1.0f};
    for (;;) {
        timeLeft--;
        co_await cp::WaitForSeconds{1.0f};
    }
}

void CarCam::FixedUpdate() {
    if (!car || !carPhysics) {
        log().ErrorOnce("CarCam.car", "CarCam: the rig did not start as a child of a car with a rigid body");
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
        Ok = 1;
    }

    if (timeLeft > 0) {
        if (rootNode->parent() != car) rootNode->SetParent(car, true);
        return;
    }
    timeLeft = 0;
    if (rootNode->parent()) rootNode->SetParent(nullptr, true);

    const float dt = time().deltaTime();
    rootNode->SetPosition(cp::Lerp(rootNode->position(), car->position(), cameraStickiness * dt));

    cp::Vec3 look = car->forward();
    const cp::Vec3 v = carPhysics->velocity();
    if (v.Length() >= rotationThreshold) look = v.Normalized();
    const cp::Quat target = cp::Quat::LookRotation(look, cp::Vec3::Up());
    rootNode->SetRotation(cp::Slerp(rootNode->rotation(), target, cameraRotationSpeed * dt));
}

}  // namespace carpark
