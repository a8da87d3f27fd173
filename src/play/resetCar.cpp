#include "play/resetCar.h"

#include <cmath>

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

namespace {
constexpr float kProbeFrom = 30.0f;   // metres above the car the ground is looked for from
constexpr float kLevelWithin = 0.1f;  // metres: higher than this under part of the car is an obstacle
constexpr float kMinUpward = 0.8f;    // cosine: steeper than this is no ground to stand on
constexpr float kRingStep = 0.5f;     // metres between the rings of spots tried

/// The heading of a car in any attitude: its nose, or for a car on its nose or tail, its roof.
float HeadingOf(const cp::Transform& car) {
    cp::Vec3 f = car.forward();
    if (f.x * f.x + f.z * f.z < 0.01f) f = f.y > 0.0f ? -car.up() : car.up();
    return std::atan2(f.x, f.z) * cp::kRad2Deg;
}
}  // namespace

bool resetCar::HostsOwnButton() const { return Button && transform().IsChildOf(Button->transform()); }

bool resetCar::FreeSpot(cp::Vec3 spot, float yaw, cp::Vec2 halfSize, const cp::GameObject& car, float& groundY) const {
    const cp::PhysicsWorld& physics = cp::PhysicsOf(scene());
    const cp::Rigidbody* body = car.GetComponent<cp::Rigidbody>();
    const cp::Quat turn = cp::Quat::AngleAxis(yaw, cp::Vec3::Up());
    float low = 1e9f, high = -1e9f;
    // A grid under the whole footprint, half a metre or so apart: a kerb or a pillar under any
    // part of the car falls on it.
    for (int i = -2; i <= 2; ++i)
        for (int j = -4; j <= 4; ++j) {
            const cp::Vec3 local{halfSize.x * 0.5f * static_cast<float>(i), 0.0f,
                                 halfSize.y * 0.25f * static_cast<float>(j)};
            const cp::Vec3 from = spot + turn * local + cp::Vec3::Up() * kProbeFrom;
            cp::RaycastHit hit;
            if (!physics.Raycast(from, -cp::Vec3::Up(), kProbeFrom * 2.0f, hit, body)) return false;
            if (hit.normal.y < kMinUpward || !hit.collider || hit.collider->gameObject().tag() != groundTag) return false;
            low = std::min(low, hit.point.y);
            high = std::max(high, hit.point.y);
            if (high - low > kLevelWithin) return false;
        }
    groundY = high;
    return true;
}

void resetCar::ResCar() {
    int32_t c = prefs().GetInt(keys::Character);
    if (c < 0 || static_cast<size_t>(c) >= Cars.size() || !Cars[static_cast<size_t>(c)]) {
        log().ErrorOnce("resetCar.car", "resetCar: no car for carousel index " + std::to_string(c));
        return;
    }
    cp::GameObject& car = *Cars[static_cast<size_t>(c)];
    const float yaw = HeadingOf(car.transform());
    const cp::Quat upright = cp::Quat::AngleAxis(yaw, cp::Vec3::Up());
    cp::Vec2 half{1.0f, 2.3f};
    if (const auto* shell = car.GetComponent<cp::BoxCollider>()) half = {shell->size().x * 0.5f, shell->size().z * 0.5f};

    // The nearest spot where the car fits: where it is, else ring by ring around it.
    const cp::Vec3 at = car.transform().position();
    cp::Vec3 spot = at;
    float ground = 0.0f;
    bool found = FreeSpot(at, yaw, half, car, ground);
    for (float r = kRingStep; !found && r <= kSearchRadius; r += kRingStep) {
        const int n = std::max(8, static_cast<int>(std::ceil(2.0f * cp::kPi * r / kRingStep)));
        for (int k = 0; k < n && !found; ++k) {
            const float a = 2.0f * cp::kPi * static_cast<float>(k) / static_cast<float>(n);
            const cp::Vec3 p = at + cp::Vec3{std::sin(a), 0.0f, std::cos(a)} * r;
            if (FreeSpot(p, yaw, half, car, ground)) {
                spot = p;
                found = true;
            }
        }
    }
    if (found) spot.y = ground + kSetDownHeight;
    else log().ErrorOnce("resetCar.ground", "resetCar: no ground for the car near where it is; set upright in place");

    car.transform().SetPositionAndRotation(spot, upright);
    if (auto* body = car.GetComponent<cp::Rigidbody>()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->WakeUp();
    }

    if (!Button) {
        log().ErrorOnce("resetCar.button", "resetCar: no reset button");
        return;
    }
    if (HostsOwnButton()) {
        // Hiding our own object would stop the wait and lose the button for the rest of the level.
        log().ErrorOnce("resetCar.host", "resetCar: sits on its own button; the button is not hidden");
        return;
    }
    Button->SetActive(false);
    StartRoutine("ShowButtonLater", ShowButtonLater());
}

cp::Routine resetCar::ShowButtonLater() {
    co_await cp::WaitForSeconds{kHideTime};
    ui::Activate(Button, true);
}

}  // namespace carpark
