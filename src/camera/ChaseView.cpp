#include "camera/ChaseView.h"

#include <algorithm>

#include "camera/CarCam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace carpark {

namespace {
constexpr int kAfterTheOrbit = 20;  // the rig and the orbit move first; the camera then takes its place
// Half the breadth and height of the ray bundle: a little more than the near plane's, so its
// corners stay out of a wall the camera runs along.
constexpr float kHalfWidth = 0.25f;
constexpr float kHalfHeight = 0.15f;
}  // namespace

ChaseView::ChaseView() { SetExecutionOrder(kAfterTheOrbit); }

void ChaseView::Start() { Place(0.0f); }

void ChaseView::FixedUpdate() { Place(time().deltaTime()); }

void ChaseView::Place(float dt) {
    cp::Transform* pivot = transform().parent();
    if (!pivot || !rig || !rig->car) {
        log().ErrorOnce("ChaseView.rig", "ChaseView: no rig with a car to look at");
        return;
    }
    const cp::Vec3 look = rig->car->position() + cp::Vec3::Up() * view.lookHeight;
    const cp::Vec3 wanted = pivot->TransformPoint({0.0f, view.height, -view.distance});
    const cp::Quat rotation = pivot->rotation() * cp::Quat::AngleAxis(view.pitch, cp::Vec3::Right());
    const cp::Vec3 line = wanted - look;
    const float length = line.Length();

    float reach = 1.0f;
    if (length > 1e-3f) {
        const cp::Vec3 dir = line / length;
        const cp::Vec3 right = rotation * cp::Vec3::Right() * kHalfWidth;
        const cp::Vec3 up = rotation * cp::Vec3::Up() * kHalfHeight;
        const cp::Vec3 offsets[5] = {{}, right + up, right - up, -right + up, -right - up};
        const cp::PhysicsWorld& physics = cp::PhysicsOf(scene());
        float free = length;
        for (const cp::Vec3& o : offsets) {
            cp::RaycastHit hit;
            if (physics.Raycast(look + o, dir, length + clearance, hit, rig->carPhysics))
                free = std::min(free, hit.distance - clearance);
        }
        const float least = std::min(1.0f, minDistance / length);
        const float allowed = std::clamp(free / length, least, 1.0f);
        // In at once (a wall must never fill a frame); out again gently, so the view does not
        // pump while the car slides past pillars.
        reach = allowed < reach_ || dt <= 0.0f ? allowed : std::min(allowed, reach_ + backOutRate * dt);
    }
    reach_ = reach;
    transform().SetPositionAndRotation(look + line * reach, rotation);
}

}  // namespace carpark
