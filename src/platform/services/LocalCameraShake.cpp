/*
 * Sums running shakes into one position and one rotation offset, rebuilt from zero at each tick.
 * ShakeOnce adds a shake; Tick ages it, scales its noise by its fade strength, drops it when spent
 * and, given an engine, writes the sum to the active scene's cameras.
 */
#include "platform/services/LocalCameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Render.h"

namespace cp {

namespace {

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Smooth noise in -1..1: random values at whole steps of t, eased between them. The same seed
// and time always give the same value, so a replay shakes the same way.
float Noise(uint32_t seed, float t) {
    float f = std::floor(t);
    auto i = static_cast<int32_t>(f);
    float u = t - f;
    // Smoothstep flattens the slope at whole steps, so the segments join without a jerk: u = 0.25
    // becomes 0.15625.
    u = u * u * (3.0f - 2.0f * u);
    auto at = [seed](int32_t k) {
        // The mask keeps 24 bits, 0 to 16777215; the division maps them to 0..2 and the
        // subtraction to -1..1.
        return static_cast<float>(Hash(seed * 0x9e3779b9U + static_cast<uint32_t>(k)) & 0xffffff) / 8388607.5f - 1.0f;
    };
    float a = at(i), b = at(i + 1);
    return a + (b - a) * u;
}

bool Usable(float v) { return std::isfinite(v); }

}  // namespace

void LocalCameraShake::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    if (!Usable(magnitude) || !Usable(roughness) || !Usable(fadeInTime) || !Usable(fadeOutTime)) return;
    if (magnitude <= 0.0f) return;
    if (shakes_.size() >= kMaxShakes) shakes_.erase(shakes_.begin());
    Shake s{magnitude, std::max(roughness, 0.0f), std::max(fadeInTime, 0.0f), std::max(fadeOutTime, 0.0f)};
    // Consecutive seeds give separate blocks of six noise tracks: seed 1 uses 6 to 11, seed 2 uses
    // 12 to 17.
    s.seed = nextSeed_++;
    shakes_.push_back(s);
}

// With fadeIn 0.5 and fadeOut 2, age 0.25 gives 0.5 and age 1.5 gives 0.5 again. A zero fade never
// reaches its division.
float LocalCameraShake::Strength(const Shake& s) {
    if (s.age < s.fadeIn) return s.age / s.fadeIn;
    float out = s.age - s.fadeIn;
    if (s.fadeOut <= 0.0f) return out <= 0.0f ? 1.0f : 0.0f;
    return std::max(0.0f, 1.0f - out / s.fadeOut);
}

void LocalCameraShake::Tick(float unscaledDt) {
    float dt = Usable(unscaledDt) ? std::max(unscaledDt, 0.0f) : 0.0f;
    position_ = rotation_ = Vec3{};
    for (Shake& s : shakes_) {
        s.age += dt;
        float k = Strength(s);
        s.phase += dt * s.roughness * kHzPerRoughness;
        float m = s.magnitude * k;
        // Six independent noise tracks per shake, one per axis.
        uint32_t b = s.seed * 6;
        position_ += Vec3{Noise(b, s.phase), Noise(b + 1, s.phase), Noise(b + 2, s.phase)} * (m * kMetresPerMagnitude);
        rotation_ += Vec3{Noise(b + 3, s.phase), Noise(b + 4, s.phase), Noise(b + 5, s.phase)} * (m * kDegreesPerMagnitude);
    }
    // The age test keeps a new shake whose strength is still 0 because it has only begun to fade
    // in.
    shakes_.erase(std::remove_if(shakes_.begin(), shakes_.end(),
                                 [](const Shake& s) { return s.age >= s.fadeIn && Strength(s) <= 0.0f; }),
                  shakes_.end());
    // Runs with no shakes left too, so the camera returns to a zero offset.
    if (engine_)
        if (Scene* scene = engine_->activeScene()) ApplyTo(*scene, *this);
}

void LocalCameraShake::Offset(float& px, float& py, float& pz, float& rx, float& ry, float& rz) const {
    px = position_.x;
    py = position_.y;
    pz = position_.z;
    rx = rotation_.x;
    ry = rotation_.y;
    rz = rotation_.z;
}

void LocalCameraShake::ApplyTo(Scene& scene, const CameraShake& shake) {
    Vec3 p, r;
    shake.Offset(p.x, p.y, p.z, r.x, r.y, r.z);
    Camera* main = MainCamera(scene);
    for (Camera* cam : scene.Registered<Camera>()) {
        cam->shakeOffset = cam == main ? p : Vec3{};
        cam->shakeRotation = cam == main ? r : Vec3{};
    }
}

}  // namespace cp
