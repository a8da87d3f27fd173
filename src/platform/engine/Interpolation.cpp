#include "platform/engine/Interpolation.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace cp {

void InterpolatedMotion::OnEnable() {
    auto& live = scene().System<MotionInterpolation>().live_;
    auto later = [](const InterpolatedMotion* a, const InterpolatedMotion* b) {
        const uint32_t oa = a->gameObject().sequence(), ob = b->gameObject().sequence();
        return oa != ob ? oa < ob : a->sequence() < b->sequence();
    };
    live.insert(std::upper_bound(live.begin(), live.end(), this, later), this);
    stepped_ = false;  // a pose from before it was switched off is no start to draw from
}

void InterpolatedMotion::OnDisable() {
    if (auto* system = scene().FindSystem<MotionInterpolation>()) std::erase(system->live_, this);
    transform().ClearDrawOffset();
}

void MotionInterpolation::BeginFixedStep() {
    for (InterpolatedMotion* m : live_) {
        const Transform& t = m->transform();
        m->startPosition_ = t.position();
        m->startRotation_ = t.rotation();
    }
}

void MotionInterpolation::FixedStep(float) {
    for (InterpolatedMotion* m : live_) {
        const Transform& t = m->transform();
        m->endPosition_ = t.position();
        m->endRotation_ = t.rotation();
        m->stepped_ = true;
    }
}

void MotionInterpolation::Place() {
    const float alpha = scene().engine().time().stepFraction();
    for (InterpolatedMotion* m : live_) {
        Transform& t = m->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        // Not stepped yet, or moved since the step: drawn where it is.
        if (!m->stepped_ || !(p == m->endPosition_) || !(q == m->endRotation_)) {
            t.ClearDrawOffset();
            continue;
        }
        const Vec3 drawnP = Lerp(m->startPosition_, p, alpha);
        const Quat drawnQ = Slerp(m->startRotation_, q, alpha);
        // The rigid move that takes the stepped pose to the drawn one, for the whole subtree.
        const Quat turn = (drawnQ * q.Inverse()).Normalized();
        t.SetDrawOffset(drawnP - turn * p, turn);
    }
}

}  // namespace cp
