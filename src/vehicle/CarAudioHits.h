#pragma once
// The car's body against the world: a crash when it hits something, as loud as the hit was hard,
// and a scrape for as long as it slides along something it is pressed against.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace cp {
class AudioSource;
class Rigidbody;
}  // namespace cp

namespace carpark {

class CarAudioHits : public cp::Component {
public:
    cp::AudioSource* impact = nullptr;  ///< one-shot
    cp::AudioSource* scrape = nullptr;  ///< loop
    float quietestImpact = 0.6f;        ///< m/s into the surface: slower is a touch, not a crash
    float loudestImpact = 8.0f;         ///< m/s into the surface at full volume
    float slowestScrape = 0.3f;         ///< m/s along the surface: slower makes no scrape
    float loudestScrape = 5.0f;         ///< m/s along the surface at full volume

    /// Volume of a crash at this speed into the surface: 0 below `quietestImpact`, else from a
    /// quarter up to 1 at `loudestImpact`.
    float ImpactVolume(float speed) const;
    /// Volume of the scrape at this speed along the surface (0 when too slow to be heard).
    float ScrapeVolume(float speed) const;

    void Start() override;
    void OnCollisionEnter(const cp::Collision& collision) override;
    void FixedUpdate() override;
    void Update() override;

private:
    cp::Rigidbody* body_ = nullptr;
    std::vector<cp::BodyContact> contacts_;
    float scrapeTarget_ = 0.0f;
    float scrapeSpeed_ = 0.0f;
};

}  // namespace carpark
