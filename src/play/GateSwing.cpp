/*
 * Moves a phase between 0 and 1 towards the animator's "open" flag and turns the object by it.
 * Without an animator the gate stays put.
 */
#include "play/GateSwing.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Animator.h"

namespace carpark {

void GateSwing::Start() {
    anim_ = gameObject().GetComponent<cp::Animator>();
    if (anim_) open_ = anim_->Slot("open");
    closed_ = transform().localRotation();
}

void GateSwing::Update() {
    if (!anim_) return;
    const float target = anim_->GetBool(open_) ? 1.0f : 0.0f;
    if (phase_ == target) return;
    const float step = kSpeed * time().unscaledDeltaTime();
    // Clamping lands exactly on the target, which the equality test above needs to stop.
    phase_ = phase_ < target ? std::min(target, phase_ + step) : std::max(target, phase_ - step);
    transform().SetLocalRotation(closed_ * cp::Quat::AngleAxis(kOpenDegrees * phase_, cp::Vec3::Forward()));
}

}  // namespace carpark
