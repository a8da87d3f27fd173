#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {
class Animator;
}

namespace carpark {

/// Swings a bay's gate open about its base (its own z axis) while the animator on the same object
/// holds "open", and back when it is cleared. Runs on unscaled time, so a paused level still
/// finishes the swing it started.
class GateSwing : public cp::Component {
public:
    static constexpr float kOpenDegrees = 80.0f;
    /// Swings per second: a full swing in two thirds of a second.
    static constexpr float kSpeed = 1.5f;

    void Start() override;
    void Update() override;
    /// 0 closed .. 1 open.
    float phase() const { return phase_; }

private:
    cp::Animator* anim_ = nullptr;
    int open_ = 0;  // the animator's slot of "open"
    cp::Quat closed_ = cp::Quat::Identity();
    float phase_ = 0.0f;
};

}  // namespace carpark
