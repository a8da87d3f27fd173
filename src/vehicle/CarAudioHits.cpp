/*
 * Turns the body's contacts into two sounds. A collision fires the one-shot at once, with volume
 * and pitch set by the speed into the surface. The scrape takes two stages: the physics step
 * measures the fastest slide and stores a target volume and speed, and the frame update eases the
 * looping source towards them.
 */
#include "vehicle/CarAudioHits.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace carpark {

namespace {
// Two hits this close together are one crash (a corner meets two colliders): the louder counts.
constexpr float kSameCrashSeconds = 0.08f;
// The scrape comes in at once and dies away over a tenth of a second, as sliding metal does.
constexpr float kScrapeRise = 40.0f, kScrapeFall = 10.0f;  // 1/s
}  // namespace

float CarAudioHits::ImpactVolume(float speed) const {
    if (speed < quietestImpact) return 0.0f;
    const float v = cp::Clamp01((speed - quietestImpact) / std::max(0.01f, loudestImpact - quietestImpact));
    return 0.25f + 0.75f * std::sqrt(v);
}

float CarAudioHits::ScrapeVolume(float speed) const {
    if (speed < slowestScrape) return 0.0f;
    return 0.3f + 0.7f * cp::Clamp01((speed - slowestScrape) / std::max(0.01f, loudestScrape - slowestScrape));
}

void CarAudioHits::Start() { body_ = gameObject().GetComponent<cp::Rigidbody>(); }

void CarAudioHits::OnCollisionEnter(const cp::Collision& collision) {
    if (!impact) return;
    const float into = std::fabs(cp::Dot(collision.relativeVelocity, collision.normal));
    const float volume = ImpactVolume(into);
    if (volume <= 0.0f) return;
    // A louder hit inside the window falls through and restarts the clip at its own volume.
    if (impact->isPlaying() && impact->time() < kSameCrashSeconds && impact->volume >= volume) return;
    impact->volume = volume;
    // A harder crash is a deeper one.
    impact->pitch = 1.1f - 0.2f * cp::Clamp01(into / loudestImpact);
    impact->Play();
}

void CarAudioHits::FixedUpdate() {
    if (!body_ || !scrape) return;
    cp::PhysicsOf(scene()).ContactsOf(*body_, contacts_);
    float fastest = 0.0f;
    for (const cp::BodyContact& c : contacts_) {
        cp::Vec3 v = body_->GetPointVelocity(c.point);
        if (cp::Rigidbody* other = c.otherBody) v = v - other->GetPointVelocity(c.point);
        // Taking out the part along the normal leaves only the sliding, so a car pressed hard but
        // not moving along the wall stays silent.
        const cp::Vec3 along = v - c.normal * cp::Dot(v, c.normal);
        fastest = std::max(fastest, along.Length());
    }
    scrapeSpeed_ = fastest;
    scrapeTarget_ = ScrapeVolume(fastest);
}

void CarAudioHits::Update() {
    if (!scrape) return;
    const float dt = time().deltaTime();
    float v = scrape->isPlaying() ? scrape->volume : 0.0f;
    const float rate = scrapeTarget_ > v ? kScrapeRise : kScrapeFall;
    // The cap at 1 keeps a long frame from overshooting: at 0.05 s the rise would otherwise step
    // by twice the gap.
    v += (scrapeTarget_ - v) * std::min(1.0f, rate * dt);
    if (v < 0.01f && scrapeTarget_ <= 0.0f) {
        if (scrape->isPlaying()) scrape->Stop();
        return;
    }
    scrape->volume = v;
    scrape->pitch = 0.85f + 0.3f * cp::Clamp01(scrapeSpeed_ / loudestScrape);
    if (!scrape->isPlaying()) scrape->Play();
}

}  // namespace carpark
