#pragma once
// The per-wheel skid effect: tyre smoke, a skid sound and a skid trail left on the ground.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {

class AudioSource;
class WheelCollider;

class WheelEffects : public Component {
public:
    using Registry = WheelEffects;     // the renderer draws every one each frame
    WheelCollider* wheel = nullptr;    ///< the wheel whose contact point the effects follow
    AudioSource* skidSound = nullptr;  ///< looped skid sound

    /// Emits a puff of smoke at the contact point and extends the skid trail this step.
    void EmitTyreSmoke();
    void PlayAudio();
    void StopAudio();
    bool PlayingAudio() const;
    /// Ends the current trail; it stays on the ground and fades after a while.
    void EndSkidTrail();
    bool skidding() const { return skidding_; }

    // What the front end draws.
    struct Puff {
        Vec3 position;
        float age;  // seconds
    };
    struct Trail {
        std::vector<Vec3> points;
        float age;  // seconds since it ended; negative while still being laid
    };
    const std::vector<Puff>& puffs() const { return puffs_; }
    const std::vector<Trail>& trails() const { return trails_; }
    static constexpr float kTrailFadeSeconds = 8.0f;
    static constexpr float kPuffLifeSeconds = 1.2f;

    void Update() override;

private:
    bool skidding_ = false;
    std::vector<Puff> puffs_;
    std::vector<Trail> trails_;
};

}  // namespace cp
