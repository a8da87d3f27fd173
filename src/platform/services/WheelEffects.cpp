#include "platform/services/WheelEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/WheelCollider.h"

namespace cp {

namespace {
// Trail points closer than this (m) add nothing to draw.
constexpr float kTrailSpacing = 0.1f;
// Marks sit just above the ground so they do not flicker into it.
constexpr float kTrailLift = 0.02f;
// Enough for a long skid; older points go first.
constexpr size_t kMaxTrailPoints = 512;
constexpr size_t kMaxTrails = 32;
constexpr size_t kMaxPuffs = 128;
}  // namespace

void WheelEffects::EmitTyreSmoke() {
    if (!wheel) return;
    WheelHit hit;
    if (!wheel->GetGroundHit(hit)) {
        // Nothing under the tyre: no smoke, and the mark stops here.
        EndSkidTrail();
        return;
    }
    if (puffs_.size() >= kMaxPuffs) puffs_.erase(puffs_.begin());
    puffs_.push_back({hit.point, 0.0f});

    Vec3 p = hit.point + hit.normal * kTrailLift;
    if (!skidding_) {
        if (trails_.size() >= kMaxTrails) trails_.erase(trails_.begin());
        trails_.push_back({{p}, -1.0f});
        skidding_ = true;
        return;
    }
    Trail& t = trails_.back();
    if ((t.points.back() - p).Length() >= kTrailSpacing) {
        if (t.points.size() >= kMaxTrailPoints) t.points.erase(t.points.begin());
        t.points.push_back(p);
    }
}

void WheelEffects::PlayAudio() {
    if (skidSound && !skidSound->isPlaying()) skidSound->Play();
}

void WheelEffects::StopAudio() {
    if (skidSound && skidSound->isPlaying()) skidSound->Stop();
}

bool WheelEffects::PlayingAudio() const { return skidSound && skidSound->isPlaying(); }

void WheelEffects::EndSkidTrail() {
    if (!skidding_) return;
    skidding_ = false;
    if (!trails_.empty()) trails_.back().age = 0.0f;
}

void WheelEffects::Update() {
    // The squeal grows with the slip: a wheel just past its grip whimpers, a locked one howls.
    if (wheel && PlayingAudio()) {
        WheelHit hit;
        wheel->GetGroundHit(hit);
        const float slip = std::max(std::fabs(hit.forwardSlip), std::fabs(hit.sidewaysSlip));
        skidSound->volume = std::clamp((slip - 0.2f) / 0.6f, 0.35f, 1.0f);
        skidSound->pitch = 0.9f + 0.2f * std::clamp(slip, 0.0f, 1.0f);
    }
    float dt = time().deltaTime();
    for (auto& p : puffs_) p.age += dt;
    puffs_.erase(std::remove_if(puffs_.begin(), puffs_.end(), [](const Puff& p) { return p.age >= kPuffLifeSeconds; }),
                 puffs_.end());
    for (auto& t : trails_)
        if (t.age >= 0.0f) t.age += dt;
    trails_.erase(std::remove_if(trails_.begin(), trails_.end(), [](const Trail& t) { return t.age >= kTrailFadeSeconds; }),
                  trails_.end());
}

}  // namespace cp
