#include "camera/ChaseView.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <utility>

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
constexpr float kLowLine = 0.5f;  // metres over the car's ground point: above kerbs, below walls and vans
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
    const cp::Vec3 ground = rig->car->position();
    const cp::Vec3 look = ground + cp::Vec3::Up() * view.lookHeight;
    // The view's two turns, worked out again only when its angles change.
    if (!(view.yaw == turnsFor_[0]) || !(view.pitch == turnsFor_[1])) {
        turnsFor_[0] = view.yaw;
        turnsFor_[1] = view.pitch;
        side_ = cp::Quat::AngleAxis(view.yaw, cp::Vec3::Up());
        tilt_ = cp::Quat::AngleAxis(view.pitch, cp::Vec3::Right());
    }
    const cp::Quat side = side_;
    const cp::Vec3 wanted = pivot->TransformPoint(side * cp::Vec3{0.0f, view.height, -view.distance});
    const cp::Quat rotation = pivot->rotation() * side * tilt_;
    const cp::Vec3 line = wanted - look;
    const float length = line.Length();

    float reach = 1.0f;
    if (length > 1e-3f) {
        const cp::PhysicsWorld& physics = cp::PhysicsOf(scene());
        // The line of sight, a little thicker than the near plane, so no corner of it pokes into
        // a wall the camera passes. And the ground between, seen from above: a wall the camera
        // looks down over still stands between it and the car and fills the bottom of the screen.
        // The low line runs level from over the car's middle, like the line of sight, so a share
        // of one is as far from the car as the same share of the other.
        const cp::Vec3 right = rotation * cp::Vec3::Right() * kHalfWidth;
        const cp::Vec3 up = rotation * cp::Vec3::Up() * kHalfHeight;
        const cp::Vec3 low = ground + cp::Vec3::Up() * kLowLine;
        const cp::Vec3 under{wanted.x, low.y, wanted.z};
        const cp::Vec3 aside = cp::Cross(cp::Vec3::Up(), (under - low).Normalized()) * kHalfWidth;
        const cp::Vec3 sight[] = {cp::Vec3{}, right + up, right - up, -right + up, -right - up};
        const cp::Vec3 below[] = {cp::Vec3{}, aside, -aside};
        std::array<std::pair<cp::Vec3, cp::Vec3>, std::size(sight) + std::size(below)> lines;
        size_t k = 0;
        for (const cp::Vec3& o : sight) lines[k++] = {look + o, wanted + o};
        for (const cp::Vec3& o : below) lines[k++] = {low + o, under + o};
        // All eight in one look-up of the world: they lie within a few metres of one another.
        std::array<cp::Ray, lines.size()> rays{};
        std::array<float, lines.size()> lengths{};
        size_t n = 0;
        for (const auto& [from, to] : lines) {
            const cp::Vec3 ray = to - from;
            lengths[n] = ray.Length();
            rays[n] = {from, ray, lengths[n] + clearance};
            if (lengths[n] > 1e-3f) ++n;
        }
        std::array<cp::RaycastHit, lines.size()> hits;
        const uint32_t hit = physics.Raycasts(std::span(rays.data(), n), std::span(hits.data(), n), rig->carPhysics);
        // The shortest share of the view's line (look point to camera) that stays clear.
        float free = 1.0f;
        for (size_t i = 0; i < n; ++i)
            if (hit & (1u << i)) free = std::min(free, (hits[i].distance - clearance) / lengths[i]);
        const float least = std::min(1.0f, minDistance / length);
        const float allowed = std::clamp(free, least, 1.0f);
        // In at once (a wall must never fill a frame); out again gently, so the view does not
        // pump while the car slides past pillars.
        reach = allowed < reach_ || dt <= 0.0f ? allowed : std::min(allowed, reach_ + backOutRate * dt);
    }
    reach_ = reach;
    transform().SetPositionAndRotation(look + line * reach, rotation);
}

}  // namespace carpark
