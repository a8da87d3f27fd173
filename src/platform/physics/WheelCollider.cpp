// Ray cast suspension and slip-curve tyres.
//
// Tyre forces are explicit, which is unstable at low speed (a force from slip over-corrects the
// slip in one step). Each force is therefore capped by the force that would cancel its slip within
// the step, and a braked wheel that has come to rest holds its contact point by static friction
// (with the pull of gravity along the ground cancelled), so parked cars neither creep nor jitter.
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"

namespace cp {

namespace {

// Below this ground speed (m/s) slips are measured against it, so they stay bounded at rest.
constexpr float kMinSlipSpeed = 1.0f;
// A braked wheel slower than this (m/s at the contact) is held in place by static friction.
constexpr float kHoldSpeed = 0.3f;
// Fraction of the drift from the held point taken back per step.
constexpr float kHoldBias = 0.2f;
// Drift (m) beyond which the held point is given up and taken again.
constexpr float kHoldSlack = 0.1f;
// Stiffness of the bump stop, as a multiple of the spring, once the travel is used up.
constexpr float kBumpStop = 10.0f;
// Largest torque we compute with: keeps "infinite" brakes finite.
constexpr double kMaxTorque = 1e12;

double FiniteTorque(float t) {
    if (std::isnan(t)) return 0.0;
    return std::clamp(static_cast<double>(t), -kMaxTorque, kMaxTorque);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    float a = std::fabs(slip);
    if (!std::isfinite(a)) a = asymptoteSlip;
    float v;
    if (extremumSlip <= 0.0f) {
        v = a <= asymptoteSlip ? extremumValue : asymptoteValue;
    } else if (a <= extremumSlip) {
        // Smooth rise to the peak.
        float t = a / extremumSlip;
        v = extremumValue * t * (2.0f - t);
    } else if (a < asymptoteSlip) {
        float t = (a - extremumSlip) / (asymptoteSlip - extremumSlip);
        float s = t * t * (3.0f - 2.0f * t);
        v = extremumValue + (asymptoteValue - extremumValue) * s;
    } else {
        v = asymptoteValue;
    }
    v *= std::max(stiffness, 0.0f);
    return slip < 0.0f ? -v : v;
}

WheelCollider::~WheelCollider() {
    if (world_) world_->RemoveWheel(*this);
}

void WheelCollider::OnEnable() {
    world_ = &PhysicsOf(scene());
    world_->AddWheel(*this);
    body_ = nullptr;
}

void WheelCollider::OnDisable() {
    if (world_) world_->RemoveWheel(*this);
    world_ = nullptr;
    grounded_ = false;
    hit_ = WheelHit{};
    holding_ = false;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    float travel = std::max(suspensionDistance, 0.0f);
    float c = std::clamp(compression_, 0.0f, travel);
    position = t.position() - t.up() * (travel - c);
    rotation = t.rotation() * Quat::AngleAxis(steerAngle, Vec3::Up()) * Quat::AngleAxis(spinAngle_, Vec3::Right());
}

void WheelCollider::Simulate(float dt) {
    CastSuspension();
    int share = 1;
    if (body_)
        for (auto* w : body_->gameObject().GetComponentsInChildren<WheelCollider>())
            if (w != this && w->isActiveAndEnabled() && w->isGrounded()) ++share;
    ApplyTyreForces(dt, share);
}

void WheelCollider::CastSuspension() {
    if (!body_ || !body_->handle) {
        body_ = nullptr;
        for (Transform* t = &transform(); t && !body_; t = t->parent())
            for (auto* rb : t->gameObject().GetComponents<Rigidbody>())
                if (rb->handle) {
                    body_ = rb;
                    break;
                }
    }
    grounded_ = false;
    hit_ = WheelHit{};
    if (!world_ || !body_) {
        rawCompression_ = compression_ = 0.0f;
        return;
    }
    const Transform& t = transform();
    float travel = std::max(suspensionDistance, 0.0f);
    float r = std::max(radius, 0.01f);
    Vec3 top = t.position();
    Vec3 down = -t.up();
    RaycastHit rh;
    if (!world_->Raycast(top, down, travel + r, rh, body_)) {
        rawCompression_ = compression_ = 0.0f;
        return;
    }
    grounded_ = true;
    rawCompression_ = travel + r - rh.distance;
    compression_ = std::clamp(rawCompression_, 0.0f, travel);
    hit_.point = rh.point;
    hit_.normal = rh.normal;
    hit_.collider = rh.collider;
}

void WheelCollider::ApplyTyreForces(float dt, int loadShare) {
    if (!(dt > 0.0f)) return;
    float r = std::max(radius, 0.01f);
    double inertia = std::max(0.5 * std::max(mass, 0.1f) * r * r, 1e-3);
    double motor = FiniteTorque(motorTorque);
    double brake = std::fabs(FiniteTorque(brakeTorque));
    double w0 = angularVelocity_;
    // Drive torque and bearing drag, before the ground has its say.
    double w1 = w0 + (motor - wheelDampingRate * w0) / inertia * dt;

    if (!grounded_ || !body_) {
        // In the air the brake simply stops the wheel; it never turns it backwards.
        double dw = brake / inertia * dt;
        w1 = std::fabs(w1) <= dw ? 0.0 : w1 - std::copysign(dw, w1);
        angularVelocity_ = static_cast<float>(w1);
        lastCompression_ = compression_;
        holding_ = false;
    } else {
        const Transform& t = transform();
        Vec3 n = hit_.normal;
        float travel = std::max(suspensionDistance, 0.0f);

        // Suspension: spring about the target position, damper on the compression speed.
        float x = compression_;
        float xv = (x - lastCompression_) / dt;
        lastCompression_ = x;
        float load = suspensionSpring.spring * (x - suspensionSpring.targetPosition * travel) +
                     suspensionSpring.damper * xv;
        if (rawCompression_ > travel) load += kBumpStop * suspensionSpring.spring * (rawCompression_ - travel);
        load = std::max(load, 0.0f);
        if (!std::isfinite(load)) load = 0.0f;
        hit_.force = load;

        Quat steer = t.rotation() * Quat::AngleAxis(steerAngle, Vec3::Up());
        Vec3 fwd = steer * Vec3::Forward();
        fwd = (fwd - n * Dot(fwd, n)).Normalized();
        if (fwd.SqrLength() == 0.0f) fwd = Cross(t.right(), n).Normalized();
        Vec3 side = Cross(n, fwd);
        hit_.forwardDir = fwd;
        hit_.sidewaysDir = side;

        Vec3 v = body_->GetPointVelocity(hit_.point);
        Rigidbody* other = hit_.collider ? hit_.collider->attachedRigidbody() : nullptr;
        if (other == body_) other = nullptr;
        if (other) v -= other->GetPointVelocity(hit_.point);
        double vLong = Dot(v, fwd);
        double vLat = Dot(v, side);
        Vec3 g = world_->gravity();
        double gLong = Dot(g, fwd);
        double gLat = Dot(g, side);
        double mEff = std::max(static_cast<double>(body_->mass), 1e-3) / std::max(loadShare, 1);

        double peakLong = std::fabs(forwardFriction.extremumValue * forwardFriction.stiffness) * load;
        double peakLat = std::fabs(sidewaysFriction.extremumValue * sidewaysFriction.stiffness) * load;

        double fx = 0.0, fy = 0.0;
        double w2 = w1;
        bool locked = false;
        bool slow = std::hypot(vLong, vLat) < kHoldSpeed;

        if (brake > 0.0) {
            // Could the brake hold the wheel still this step? Then the tyre is a locked one.
            double fLock;
            if (slow) {
                if (!holding_) {
                    holding_ = true;
                    anchor_ = hit_.point;
                }
                Vec3 drift = hit_.point - anchor_;
                double dLong = Dot(drift, fwd);
                fLock = mEff * ((-kHoldBias * dLong / dt - vLong) / dt - gLong);
                fLock = std::clamp(fLock, -peakLong, peakLong);
            } else {
                holding_ = false;
                double slip = vLong / std::max(std::fabs(vLong), static_cast<double>(kMinSlipSpeed));
                double limit = std::fabs(forwardFriction.Evaluate(static_cast<float>(slip))) * load;
                fLock = std::clamp(-mEff * vLong / dt, -limit, limit);
            }
            double holdTorque = inertia * w1 / dt - fLock * r;
            if (std::fabs(holdTorque) <= brake) {
                locked = true;
                fx = fLock;
                w2 = 0.0;
            } else {
                holding_ = false;
                double dw = brake / inertia * dt;
                w1 = std::fabs(w1) <= dw ? 0.0 : w1 - std::copysign(dw, w1);
            }
        } else {
            holding_ = false;
        }

        double surface = w1 * r;
        double slipSpeed = surface - vLong;  // > 0 when the wheel drives
        double slipRef = std::max({std::fabs(vLong), std::fabs(surface), static_cast<double>(kMinSlipSpeed)});
        double forwardSlip = locked ? vLong / std::max(std::fabs(vLong), static_cast<double>(kMinSlipSpeed))
                                    : -slipSpeed / slipRef;
        if (!locked) {
            double curve = -forwardFriction.Evaluate(static_cast<float>(forwardSlip)) * load;
            // The force that would bring wheel and ground to the same speed within this step.
            double fNull = slipSpeed / (dt * (1.0 / mEff + r * r / inertia));
            fx = std::fabs(curve) < std::fabs(fNull) ? curve : fNull;
            w2 = w1 - fx * r / inertia * dt;
        }

        double sideRef = std::max(std::hypot(vLong, vLat), static_cast<double>(kMinSlipSpeed));
        double sidewaysSlip = vLat / sideRef;
        {
            double curve = -sidewaysFriction.Evaluate(static_cast<float>(sidewaysSlip)) * load;
            double fNull = -mEff * vLat / dt;
            if (std::fabs(vLat) < kHoldSpeed) {
                // Tyres grip sideways at rest: hold against the slope too.
                double bias = 0.0;
                if (holding_) bias = -kHoldBias * Dot(hit_.point - anchor_, side) / dt;
                fNull = mEff * ((bias - vLat) / dt - gLat);
                fy = std::clamp(fNull, -peakLat, peakLat);
            } else {
                fy = std::fabs(curve) < std::fabs(fNull) ? curve : fNull;
            }
        }
        if (holding_ && (hit_.point - anchor_).Length() > kHoldSlack) anchor_ = hit_.point;

        // Friction circle: the tyre cannot give more than its peak grip in all directions together.
        double limit = std::max(peakLong, peakLat);
        double total = std::hypot(fx, fy);
        if (total > limit && total > 0.0) {
            fx *= limit / total;
            fy *= limit / total;
        }

        hit_.forwardSlip = static_cast<float>(forwardSlip);
        hit_.sidewaysSlip = static_cast<float>(sidewaysSlip);

        Vec3 force = n * load + fwd * static_cast<float>(fx) + side * static_cast<float>(fy);
        if (Finite(force)) {
            body_->AddForceAtPosition(force, hit_.point);
            if (other && !other->isKinematic) other->AddForceAtPosition(-force, hit_.point);
        }
        angularVelocity_ = std::isfinite(w2) ? static_cast<float>(w2) : 0.0f;
    }

    spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt * kRad2Deg, 360.0f);
    rpm_ = angularVelocity_ * 60.0f / (2.0f * kPi);
}

}  // namespace cp
