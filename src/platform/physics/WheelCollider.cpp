// Ray cast suspension and slip-curve tyres.
//
// Tyre forces taken straight from the slip are unstable at 50 Hz: a light wheel and a stiff tyre
// over-correct within one step, and a parked car jitters and creeps. So the tyres of one car are
// solved together, with the suspension, as constraints on the predicted motion of the step. Along
// the tyre it grips (wheel and ground speeds meet) up to the peak of its curve times the load;
// across it, it is a stiff spring on the sideways speed with the curve's starting slope. Once a
// tyre breaks away it gives the curve's value at the measured slip until the slip falls below the
// peak again. The slip a gripping tyre reports is the one its curve needs for the force it gives.
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Fastest a wheel may spin (rad/s): well past any car's top speed, short of a wheel spun up
// without end by more torque than its tyre can put down.
constexpr double kMaxSpin = 300.0;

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

bool WheelCollider::SettingHeld() {
    const Setting now{brakeTorque,
                      steerAngle,
                      radius,
                      suspensionDistance,
                      suspensionSpring.spring,
                      suspensionSpring.damper,
                      suspensionSpring.targetPosition};
    const bool same = now == held_;
    held_ = now;
    return same;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    float travel = std::max(suspensionDistance, 0.0f);
    float c = std::clamp(compression_, 0.0f, travel);
    position = t.position() - t.up() * (travel - c);
    rotation = t.rotation() * SteerTurn() * Quat::AngleAxis(spinAngle_, Vec3::Right());
}

const Quat& WheelCollider::SteerTurn() const {
    // Worked out again only when the angle changes: most steps steer as the one before.
    if (!(steerAngle == turnFor_)) {
        turnFor_ = steerAngle;
        turn_ = Quat::AngleAxis(steerAngle, Vec3::Up());
    }
    return turn_;
}

void WheelCollider::Simulate(float dt) {
    CastSuspension();
    if (world_ && body_) {
        WheelCollider* self = this;
        SolveBody(*body_, &self, 1, dt, world_->gravity());
    }
}

void WheelCollider::CastSuspension() {
    Ray ray;
    if (!SuspensionRay(ray)) return;
    RaycastHit rh;
    TakeSuspensionHit(world_->Raycast(ray.origin, ray.direction, ray.maxDistance, rh, body_) ? &rh : nullptr);
}

bool WheelCollider::SuspensionRay(Ray& ray) {
    // The body is kept while it is still in the world (the world detaches its wheels when it
    // leaves) and still above this wheel; otherwise it is looked up again, as after a re-parent.
    bool keep = body_ && body_->handle;
    if (keep) {
        keep = false;
        for (const Transform* t = &transform(); t; t = t->parent())
            if (&t->gameObject() == &body_->gameObject()) {
                keep = true;
                break;
            }
    }
    if (!keep) {
        body_ = nullptr;
        for (Transform* t = &transform(); t && !body_; t = t->parent())
            for (auto& comp : t->gameObject().components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->handle) {
                    body_ = rb;
                    break;
                }
    }
    grounded_ = false;
    hit_ = WheelHit{};
    if (!world_ || !body_) {
        rawCompression_ = compression_ = 0.0f;
        return false;
    }
    const Transform& t = transform();
    float travel = std::max(suspensionDistance, 0.0f);
    float r = std::max(radius, 0.01f);
    ray = {t.position(), -t.up(), travel + r};
    return true;
}

void WheelCollider::TakeSuspensionHit(const RaycastHit* rh) {
    if (!rh) {
        rawCompression_ = compression_ = 0.0f;
        return;
    }
    float travel = std::max(suspensionDistance, 0.0f);
    float r = std::max(radius, 0.01f);
    grounded_ = true;
    rawCompression_ = travel + r - rh->distance;
    compression_ = std::clamp(rawCompression_, 0.0f, travel);
    hit_.point = rh->point;
    hit_.normal = rh->normal;
    hit_.collider = rh->collider;
    groundBody_ = rh->rigidbody;
}

void WheelCollider::SpinFree(float dt) {
    double inertia = std::max(0.5 * std::max(mass, 0.1f) * radius * radius, 1e-3);
    double w = angularVelocity_;
    w += (FiniteTorque(motorTorque) - wheelDampingRate * w) / inertia * dt;
    // The brake stops the wheel; it never turns it backwards.
    double dw = std::fabs(FiniteTorque(brakeTorque)) / inertia * dt;
    w = std::fabs(w) <= dw ? 0.0 : w - std::copysign(dw, w);
    angularVelocity_ = std::isfinite(w) ? static_cast<float>(std::clamp(w, -kMaxSpin, kMaxSpin)) : 0.0f;
    holding_ = false;
    slidingLong_ = slidingLat_ = false;
}

void WheelCollider::Turn(float dt) {
    // Inside a turn either way fmod gives the angle back as it is: it is called only past one.
    const float angle = spinAngle_ + angularVelocity_ * dt * kRad2Deg;
    spinAngle_ = angle > -360.0f && angle < 360.0f ? angle : std::fmod(angle, 360.0f);
    rpm_ = angularVelocity_ * 60.0f / (2.0f * kPi);
}

// One grounded wheel during the solve.
struct WheelCollider::Solve {
    WheelCollider* w;
    Vec3 p, r, n, fwd, side;                                    // contact, lever from the centre of mass, axes
    double softness = 0.0, springBias = 0.0, respNormal = 0.0;  // the suspension row
    double impulseNormal = 0.0;                                 // N s
    double radius, inertia;                                     // m, kg m^2
    double spin;                                                // rad/s, predicted
    bool locked;                                                // the brake holds the wheel still
    double massLong, massLat;                                   // effective masses of the two friction rows
    double respLong = 0.0;
    double spinDriven = 0.0;                                 // rad/s after the motor, before brake and road
    double brakeImpulse = 0.0;                               // N m s the brake can give this step
    double rollImpulse = 0.0;                                // N m s rolling resistance takes from a turning wheel this step
    double coefLong, coefLat, coefAll;                       // friction limits per unit of load
    double boundLong = 0.0, boundLat = 0.0, boundAll = 0.0;  // impulse limits this pass, N s
    double latSlope = 0.0;                     // sideways force per newton of load per unit of sideways slip (0: rigid)
    double latRef = 1.0;                       // m/s, the speed the sideways slip is measured against
    double latPull = 0.0;                      // N s, this wheel's share of gravity across the tyre, held at rest
    double targetLong = 0.0, targetLat = 0.0;  // slip speeds wanted at the end of the step
    double impulseLong = 0.0, impulseLat = 0.0;
    Rigidbody* other;  // a body under the wheel, if any (taken as immovable here)
    Vec3 otherVelocity;
};

namespace {

// Slip that the rising part of a curve needs for a force share v (0..1 of the peak).
double SlipForShare(const WheelFrictionCurve& c, double v) {
    v = std::clamp(v, 0.0, 1.0);
    return (1.0 - std::sqrt(1.0 - v)) * std::max(c.extremumSlip, 0.0f);
}

double Peak(const WheelFrictionCurve& c) {
    return std::fabs(static_cast<double>(c.extremumValue) * std::max(c.stiffness, 0.0f));
}

// The passes' vector sums, three floats side by side: each lane does the single operation the
// plain Vec3 code does, in the same order (no fused multiply-adds, a dot product summed x, y, z),
// so the car moves to the bit as it does with the plain code, which stands in without SSE.
#if defined(__SSE2__)
struct Lanes {
    __m128 m;
};
inline Lanes Load(Vec3 v) { return {_mm_set_ps(0.0f, v.z, v.y, v.x)}; }
inline Vec3 Store(Lanes a) {
    alignas(16) float f[4];
    _mm_store_ps(f, a.m);
    return {f[0], f[1], f[2]};
}
inline Lanes operator+(Lanes a, Lanes b) { return {_mm_add_ps(a.m, b.m)}; }
inline Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_ps(a.m, b.m)}; }
inline Lanes operator*(Lanes a, float k) { return {_mm_mul_ps(a.m, _mm_set1_ps(k))}; }
inline Lanes Cross(Lanes a, Lanes b) {
    const __m128 ayzx = _mm_shuffle_ps(a.m, a.m, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 azxy = _mm_shuffle_ps(a.m, a.m, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 byzx = _mm_shuffle_ps(b.m, b.m, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bzxy = _mm_shuffle_ps(b.m, b.m, _MM_SHUFFLE(3, 1, 0, 2));
    return {_mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx))};
}
inline float Dot(Lanes a, Lanes b) {
    const __m128 p = _mm_mul_ps(a.m, b.m);
    const __m128 xy = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(xy, _mm_movehl_ps(p, p)));
}
// Columns times the vector's parts: x * c0 + y * c1, then + z * c2.
inline Lanes Times(Lanes c0, Lanes c1, Lanes c2, Lanes t) {
    const __m128 x = _mm_shuffle_ps(t.m, t.m, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 y = _mm_shuffle_ps(t.m, t.m, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(t.m, t.m, _MM_SHUFFLE(2, 2, 2, 2));
    return {_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0.m, x), _mm_mul_ps(c1.m, y)), _mm_mul_ps(c2.m, z))};
}
#else
using Lanes = Vec3;
inline Lanes Load(Vec3 v) { return v; }
inline Vec3 Store(Lanes a) { return a; }
inline Lanes Times(Lanes c0, Lanes c1, Lanes c2, Lanes t) { return c0 * t.x + c1 * t.y + c2 * t.z; }
#endif

// How much one unit of impulse along `dir` at lever `r` changes the point's speed along `dir`.
double Response(const Rigidbody& b, Vec3 r, Vec3 dir) {
    Vec3 rd = Cross(r, dir);
    return b.inverseMass() + Dot(rd, b.InverseInertiaTimes(rd));
}

}  // namespace

// The wheels of one body solved together, in stages: the motion the body would have without its
// tyres, a row per grounded wheel, sequential impulses on that motion, then each wheel's forces,
// slips and spin.
class WheelCollider::BodySolve {
public:
    BodySolve(Rigidbody& body, float dt, Vec3 gravity, int sharing);
    /// A grounded wheel gets a row; one off the ground (or on a body that cannot move) spins free.
    void Add(WheelCollider& w);
    /// The passes, again with turning wheels where a brake proves too weak to hold.
    void Run();
    /// Forces onto the body, slips and spin onto the wheels.
    void Publish();

private:
    void SetUpSuspension(Solve& s, const WheelCollider& w) const;
    void SetUpTyre(Solve& s, WheelCollider& w) const;
    void Passes();
    void Publish(Solve& s);
    // A row's vectors as the passes take them.
    struct RowLanes {
        Lanes r, n, fwd, side, otherVelocity;
    };
    // The body's predicted motion during the passes, with what pushing it takes: kept apart from
    // the rows so that it can stay in registers.
    struct Motion {
        Lanes v, av;
        Lanes ix, iy, iz;  // columns of the world inverse inertia
        float invMass;
        void Push(Lanes r, Lanes j) {
            v = v + j * invMass;
            av = av + Times(ix, iy, iz, Cross(r, j));
        }
    };
    // Inlined into the passes.
    [[gnu::always_inline]] inline static void SolveSuspension(Motion& m, Solve& s, const RowLanes& l);
    [[gnu::always_inline]] inline static void SolveTyre(Motion& m, Solve& s, const RowLanes& l);

    Rigidbody& body_;
    float dt_;
    Vec3 gravity_;
    int sharing_;  // wheels that share the body's weight
    double invMass_;
    Vec3 com_;
    Vec3 v_, av_;              // the body's predicted motion, m/s and rad/s
    Vec3 ix_{}, iy_{}, iz_{};  // columns of the world inverse inertia, read once for the passes
    std::array<Solve, kMaxWheelsPerSolve> rows_{};
    std::array<RowLanes, kMaxWheelsPerSolve> lanes_{};
    int count_ = 0;
};

WheelCollider::BodySolve::BodySolve(Rigidbody& body, float dt, Vec3 gravity, int sharing)
    : body_(body),
      dt_(dt),
      gravity_(gravity),
      sharing_(sharing),
      invMass_(body.inverseMass()),
      com_(body.worldCenterOfMass()),
      v_(body.velocity()),
      av_(body.angularVelocity()) {
    // Motion the body would have at the end of the step without tyre friction.
    if (invMass_ > 0.0) {
        Vec3 f = body.pendingForce;
        if (body.useGravity) f += gravity * static_cast<float>(1.0 / invMass_);
        v_ += f * static_cast<float>(invMass_ * dt);
        av_ += body.InverseInertiaTimes(body.pendingTorque) * dt;
    }
}

void WheelCollider::BodySolve::Add(WheelCollider& w) {
    if (!w.grounded_ || invMass_ <= 0.0) {
        w.load_ = 0.0f;
        w.SpinFree(dt_);
        w.Turn(dt_);
        return;
    }
    Solve& s = rows_[static_cast<size_t>(count_++)];
    s = Solve{};
    s.w = &w;
    s.p = w.hit_.point;
    s.r = s.p - com_;
    s.n = w.hit_.normal;
    SetUpSuspension(s, w);
    SetUpTyre(s, w);
}

// Spring about the target position and damper, solved implicitly (as a soft contact) so that a
// stiff spring or a strong damper cannot ring at the step rate.
void WheelCollider::BodySolve::SetUpSuspension(Solve& s, const WheelCollider& w) const {
    float travel = std::max(w.suspensionDistance, 0.0f);
    float x = w.compression_;
    double k = std::max(w.suspensionSpring.spring, 0.0f);
    double c = std::max(w.suspensionSpring.damper, 0.0f);
    double spring = k * (x - w.suspensionSpring.targetPosition * travel);
    if (w.rawCompression_ > travel) {
        spring += kBumpStop * k * (w.rawCompression_ - travel);
        k *= 1.0 + kBumpStop;
    }
    double soft = k * dt_ + c;
    if (soft > 0.0 && std::isfinite(spring) && std::isfinite(soft)) {
        s.softness = 1.0 / (dt_ * soft);
        s.springBias = -spring / soft;
    } else {
        s.softness = -1.0;  // no usable spring: the wheel carries nothing
    }
}

// The tyre's axes on the ground, its friction limits, the brake and the held point of a car at rest.
void WheelCollider::BodySolve::SetUpTyre(Solve& s, WheelCollider& w) const {
    const Transform& t = w.transform();
    Quat steer = t.rotation() * w.SteerTurn();
    Vec3 fwd = steer * Vec3::Forward();
    fwd = (fwd - s.n * Dot(fwd, s.n)).Normalized();
    if (fwd.SqrLength() == 0.0f) fwd = Cross(t.right(), s.n).Normalized();
    s.fwd = fwd;
    s.side = Cross(s.n, fwd);
    w.hit_.forwardDir = s.fwd;
    w.hit_.sidewaysDir = s.side;

    s.other = w.groundBody_;
    if (s.other == &body_) s.other = nullptr;
    s.otherVelocity = s.other ? s.other->GetPointVelocity(s.p) : Vec3{};

    s.radius = std::max(w.radius, 0.01f);
    s.inertia = std::max(0.5 * std::max(w.mass, 0.1f) * s.radius * s.radius, 1e-3);
    double motor = FiniteTorque(w.motorTorque);
    double brake = std::fabs(FiniteTorque(w.brakeTorque));
    double spin = w.angularVelocity_;
    spin += (motor - w.wheelDampingRate * spin) / s.inertia * dt_;

    // Friction limits per newton of load; the load itself comes out of the solve.
    double peakLong = Peak(w.forwardFriction);
    double peakLat = Peak(w.sidewaysFriction);
    s.coefLong = w.slidingLong_ ? std::fabs(w.forwardFriction.Evaluate(w.kinematicLong_)) : peakLong;
    s.coefLat = w.slidingLat_ ? std::fabs(w.sidewaysFriction.Evaluate(w.kinematicLat_)) : peakLat;
    s.coefAll = std::max(peakLong, peakLat);

    // A braked wheel is first taken as held still; the solve checks that the brake can. Rolling
    // resistance only slows a turning wheel: it never holds a car in place.
    s.brakeImpulse = brake * dt_;
    s.rollImpulse = std::max(w.rollingResistance, 0.0f) * static_cast<double>(w.load_) * s.radius * dt_;
    s.spinDriven = spin;
    s.locked = brake > 0.0 && s.brakeImpulse >= s.inertia * std::fabs(spin);
    s.respLong = Response(body_, s.r, s.fwd);
    double respLat = Response(body_, s.r, s.side);
    s.massLat = 1.0 / std::max(respLat, 1e-9);
    s.respNormal = Response(body_, s.r, s.n);

    // A braked car that has come to rest keeps its place: drift from the held point is taken back.
    Vec3 vNow = body_.GetPointVelocity(s.p) - s.otherVelocity;
    double speedNow = std::hypot(Dot(vNow, s.fwd), Dot(vNow, s.side));
    bool still = speedNow < kHoldSpeed;
    const WheelFrictionCurve& lat = w.sidewaysFriction;
    if (lat.extremumSlip > 0.0f && !(s.locked && still)) s.latSlope = 2.0 * Peak(lat) / lat.extremumSlip;
    s.latRef = std::max(speedNow, static_cast<double>(kMinSlipSpeed));
    if (speedNow < kHoldSpeed) s.latPull = -Dot(gravity_, s.side) / invMass_ / sharing_ * dt_;
    if (s.locked && still) {
        if (!w.holding_ || (s.p - w.anchor_).Length() > kHoldSlack) w.anchor_ = s.p;
        w.holding_ = true;
        Vec3 drift = s.p - w.anchor_;
        s.targetLong = -kHoldBias * Dot(drift, s.fwd) / dt_;
        s.targetLat = -kHoldBias * Dot(drift, s.side) / dt_;
    } else {
        w.holding_ = false;
    }
}

// Pushes only, never pulls the car down.
void WheelCollider::BodySolve::SolveSuspension(Motion& m, Solve& s, const RowLanes& l) {
    if (!(s.softness > 0.0)) return;
    double un = Dot(m.v + Cross(m.av, l.r) - l.otherVelocity, l.n);
    double oldN = s.impulseNormal;
    s.impulseNormal = std::max(0.0, oldN - (un + s.springBias + s.softness * oldN) / (s.respNormal + s.softness));
    m.Push(l.r, l.n * static_cast<float>(s.impulseNormal - oldN));
}

void WheelCollider::BodySolve::SolveTyre(Motion& m, Solve& s, const RowLanes& l) {
    s.boundLong = s.coefLong * s.impulseNormal;
    s.boundLat = s.coefLat * s.impulseNormal;
    s.boundAll = s.coefAll * s.impulseNormal;
    Lanes vp = m.v + Cross(m.av, l.r) - l.otherVelocity;
    // Along the tyre: ground speed against the wheel's surface speed.
    double u = Dot(vp, l.fwd) - s.spin * s.radius;
    double old = s.impulseLong;
    s.impulseLong = std::clamp(old - s.massLong * (u - s.targetLong), -s.boundLong, s.boundLong);
    double d = s.impulseLong - old;
    // Across the tyre: a stiff spring on the sideways speed (the rising part of the curve), so
    // that two front wheels steered alike can scrub a little instead of locking each other; rigid
    // while the car is held still.
    double uLat = Dot(vp, l.side);
    double oldLat = s.impulseLat;
    double soft = 0.0;
    if (s.latSlope > 0.0 && s.impulseNormal > 0.0) soft = s.latRef / (s.latSlope * s.impulseNormal);
    // Standing on a cross slope the spring would give way slowly; aim off by the pull it has to
    // hold, so a car at rest does not creep sideways.
    double target = s.targetLat + soft * s.latPull;
    double stepLat = -(uLat - target + soft * oldLat) / (1.0 / s.massLat + soft);
    s.impulseLat = std::clamp(oldLat + stepLat, -s.boundLat, s.boundLat);
    double dLat = s.impulseLat - oldLat;
    // Friction circle: together no more than the tyre's peak.
    double all = std::sqrt(s.impulseLong * s.impulseLong + s.impulseLat * s.impulseLat);
    if (all > s.boundAll && all > 0.0) {
        double k = s.boundAll / all;
        double nl = s.impulseLong * k, nt = s.impulseLat * k;
        d += nl - s.impulseLong;
        dLat += nt - s.impulseLat;
        s.impulseLong = nl;
        s.impulseLat = nt;
    }
    m.Push(l.r, l.fwd * static_cast<float>(d) + l.side * static_cast<float>(dLat));
    if (!s.locked) s.spin -= d * s.radius / s.inertia;
}

// Sequential impulses on the predicted motion; a few passes settle four wheels.
void WheelCollider::BodySolve::Passes() {
    constexpr int kPasses = 8;
    Motion m{Load(v_), Load(av_), Load(ix_), Load(iy_), Load(iz_), static_cast<float>(invMass_)};
    for (int pass = 0; pass < kPasses; ++pass)
        for (int i = 0; i < count_; ++i) {
            Solve& s = rows_[static_cast<size_t>(i)];
            const RowLanes& l = lanes_[static_cast<size_t>(i)];
            SolveSuspension(m, s, l);
            SolveTyre(m, s, l);
        }
    v_ = Store(m.v);
    av_ = Store(m.av);
}

void WheelCollider::BodySolve::Run() {
    if (count_ == 0) return;
    ix_ = body_.InverseInertiaTimes({1, 0, 0});
    iy_ = body_.InverseInertiaTimes({0, 1, 0});
    iz_ = body_.InverseInertiaTimes({0, 0, 1});
    for (int i = 0; i < count_; ++i) {
        const Solve& s = rows_[static_cast<size_t>(i)];
        lanes_[static_cast<size_t>(i)] = {Load(s.r), Load(s.n), Load(s.fwd), Load(s.side), Load(s.otherVelocity)};
    }
    const Vec3 v0 = v_, av0 = av_;
    // A wheel taken as held whose brake turns out too weak for the road's pull is solved again
    // as a turning one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        v_ = v0;
        av_ = av0;
        for (int i = 0; i < count_; ++i) {
            Solve& s = rows_[static_cast<size_t>(i)];
            s.impulseNormal = s.impulseLong = s.impulseLat = 0.0;
            if (s.locked) {
                s.spin = 0.0;
            } else {
                double dw = (s.brakeImpulse + s.rollImpulse) / s.inertia;
                s.spin = std::fabs(s.spinDriven) <= dw ? 0.0 : s.spinDriven - std::copysign(dw, s.spinDriven);
            }
            s.massLong = 1.0 / (s.respLong + (s.locked ? 0.0 : s.radius * s.radius / s.inertia));
        }
        Passes();
        bool again = false;
        for (int i = 0; i < count_; ++i) {
            Solve& s = rows_[static_cast<size_t>(i)];
            if (s.locked && std::fabs(s.inertia * s.spinDriven - s.impulseLong * s.radius) > s.brakeImpulse) {
                s.locked = false;
                again = true;
            }
        }
        if (!again) break;
    }
}

void WheelCollider::BodySolve::Publish() {
    for (int i = 0; i < count_; ++i) Publish(rows_[static_cast<size_t>(i)]);
}

void WheelCollider::BodySolve::Publish(Solve& s) {
    WheelCollider& w = *s.w;
    double fLong = s.impulseLong / dt_;
    double fLat = s.impulseLat / dt_;
    Vec3 vp = v_ + Cross(av_, s.r) - s.otherVelocity;
    double vLong = Dot(vp, s.fwd);
    double vLat = Dot(vp, s.side);
    double surface = s.spin * s.radius;
    double kinLong =
        (vLong - surface) / std::max({std::fabs(vLong), std::fabs(surface), static_cast<double>(kMinSlipSpeed)});
    double kinLat = vLat / std::max(std::hypot(vLong, vLat), static_cast<double>(kMinSlipSpeed));
    w.slidingLong_ = s.boundLong > 0.0 && std::fabs(s.impulseLong) >= s.boundLong * 0.999 &&
                     std::fabs(kinLong) > w.forwardFriction.extremumSlip;
    w.slidingLat_ = s.boundLat > 0.0 && std::fabs(s.impulseLat) >= s.boundLat * 0.999 &&
                    std::fabs(kinLat) > w.sidewaysFriction.extremumSlip;
    w.kinematicLong_ = static_cast<float>(kinLong);
    w.kinematicLat_ = static_cast<float>(kinLat);
    double load = s.impulseNormal / dt_;
    w.hit_.force = static_cast<float>(load);
    w.load_ = static_cast<float>(load);
    double peakLong = Peak(w.forwardFriction) * load;
    double peakLat = Peak(w.sidewaysFriction) * load;
    // Driving pushes the car forward and reads as positive slip (the wheel outruns the road);
    // braking reads negative.
    double slipLong = w.slidingLong_   ? -kinLong
                      : peakLong > 0.0 ? std::copysign(SlipForShare(w.forwardFriction, std::fabs(fLong) / peakLong), fLong)
                                       : 0.0;
    double slipLat = w.slidingLat_   ? kinLat
                     : peakLat > 0.0 ? -std::copysign(SlipForShare(w.sidewaysFriction, std::fabs(fLat) / peakLat), fLat)
                                     : 0.0;
    if (fLong == 0.0 && !w.slidingLong_) slipLong = 0.0;
    if (fLat == 0.0 && !w.slidingLat_) slipLat = 0.0;
    w.hit_.forwardSlip = static_cast<float>(slipLong);
    w.hit_.sidewaysSlip = static_cast<float>(slipLat);

    Vec3 force = s.n * static_cast<float>(load) + s.fwd * static_cast<float>(fLong) + s.side * static_cast<float>(fLat);
    if (Finite(force)) {
        body_.AddForceAtPosition(force, s.p);
        if (s.other && !s.other->isKinematic) s.other->AddForceAtPosition(-force, s.p);
    }
    w.angularVelocity_ = std::isfinite(s.spin) ? static_cast<float>(std::clamp(s.spin, -kMaxSpin, kMaxSpin)) : 0.0f;
    w.Turn(dt_);
}

void WheelCollider::SolveBody(Rigidbody& body, WheelCollider* const* wheels, int count, float dt, Vec3 gravity) {
    if (!(dt > 0.0f) || count <= 0) return;
    // A car has four; a body with more is solved four at a time, each batch seeing the forces of
    // the ones before it.
    for (int first = 0; first < count; first += kMaxWheelsPerSolve) {
        BodySolve solve(body, dt, gravity, count);
        for (int i = first; i < std::min(count, first + kMaxWheelsPerSolve); ++i) solve.Add(*wheels[i]);
        solve.Run();
        solve.Publish();
    }
}

}  // namespace cp
