#pragma once
// A wheel of our own: a ray cast suspension and slip-based tyre forces, applied to the car's body
// at the contact point once per fixed step (before the Bullet step).
#include <limits>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {

class Rigidbody;
class PhysicsWorld;
class Collider;
struct Ray;
struct RaycastHit;

/// Tyre force as a function of slip: rises to the extremum, then falls to the asymptote.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    /// Force coefficient for a slip (signed; the result has the sign of the slip).
    float Evaluate(float slip) const;
};

struct JointSpring {
    float spring = 35000.0f;      // N/m
    float damper = 4500.0f;       // N·s/m
    float targetPosition = 0.5f;  // 0..1 of the suspension travel
};

struct WheelHit {
    Vec3 point{};
    Vec3 normal{};
    Vec3 forwardDir{};
    Vec3 sidewaysDir{};
    /// Positive when the wheel spins faster than the ground (driving, wheelspin), negative when
    /// it turns slower (braking); about −1..1 (a locked wheel sliding forward reads −1). A
    /// gripping tyre reports the slip its curve needs for the force it gives, so it stays below
    /// the extremum slip.
    float forwardSlip = 0.0f;
    /// Sideways ground speed over the speed at the contact (at least 1 m/s), signed like the
    /// sideways direction; same rule while gripping.
    float sidewaysSlip = 0.0f;
    float force = 0.0f;  // N, suspension force
    Collider* collider = nullptr;
};

/// Sits on a child object of the car; its position is the top of the suspension travel.
class WheelCollider : public Component {
public:
    ~WheelCollider() override;
    float radius = 0.35f;             // metres
    float suspensionDistance = 0.3f;  // metres of travel
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float mass = 20.0f;  // kg
    float wheelDampingRate = 0.25f;
    /// Rolling resistance: the share of the wheel's load that resists its rolling, as a torque of
    /// load × radius × this that slows the wheel and never turns it back (a road tyre: ~0.015).
    float rollingResistance = 0.0f;

    float motorTorque = 0.0f;  // N·m, positive drives forward
    float brakeTorque = 0.0f;  // N·m
    float steerAngle = 0.0f;   // degrees, positive turns right

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    /// Ground contact of the last step; false (and a zero normal) when off the ground.
    bool GetGroundHit(WheelHit& hit) const;
    /// Centre and orientation of the wheel as drawn (suspension, steer and spin applied).
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    Rigidbody* attachedRigidbody() const { return body_; }
    /// On the ground, and the ground is scenery rather than another body.
    bool onScenery() const { return grounded_ && !groundBody_; }
    /// Whether the brake, the steering and the wheel's build are as at the last call (which keeps
    /// them); the drive is left to the caller.
    bool SettingHeld();

    void OnEnable() override;
    void OnDisable() override;

    // ---- driven by the physics world, once per fixed step before Bullet steps ----
    /// This wheel alone: its ray cast, then its forces (the world solves a car's wheels together).
    void Simulate(float dt);
    /// Ray cast of the suspension: ground contact and compression.
    void CastSuspension();
    /// The same in two halves, so the world can cast a car's wheels together: the ray (false
    /// when there is nothing to cast: no world or no body), then what it met (null: nothing).
    bool SuspensionRay(Ray& ray);
    void TakeSuspensionHit(const RaycastHit* hit);
    /// Suspension and tyre forces of all grounded wheels of one body, solved together so that
    /// their friction neither overshoots nor fights (the wheels share the body's motion). Four
    /// at a time: a body with more is solved in batches.
    static void SolveBody(Rigidbody& body, WheelCollider* const* wheels, int count, float dt, Vec3 gravity);
    /// The world is going away.
    void detachFromWorld() { world_ = nullptr; }
    /// Its body left the world: nothing to push until the next cast finds one.
    void DetachBody() {
        body_ = nullptr;
        grounded_ = false;
        hit_ = WheelHit{};
    }

private:
    static constexpr int kMaxWheelsPerSolve = 4;
    struct Setting {
        float brake, steer, radius, travel, spring, damper, target;
        bool operator==(const Setting&) const = default;
    };
    Setting held_{};
    /// The turn of `steerAngle` about the wheel's up, kept for the angle it was worked out for.
    const Quat& SteerTurn() const;
    mutable float turnFor_ = std::numeric_limits<float>::quiet_NaN();
    mutable Quat turn_{};
    struct Solve;
    class BodySolve;
    void SpinFree(float dt);
    /// Drawn spin angle and rpm from the angular velocity of the step.
    void Turn(float dt);
    PhysicsWorld* world_ = nullptr;
    float rawCompression_ = 0.0f;  // metres, may exceed the travel (bump stop)
    bool slidingLong_ = false;     // the tyre broke away last step (along / across)
    bool slidingLat_ = false;
    float kinematicLong_ = 0.0f;  // measured slips at the end of last step
    float kinematicLat_ = 0.0f;
    bool holding_ = false;  // braked and still: static friction holds the contact point
    Vec3 anchor_{};
    Rigidbody* body_ = nullptr;
    bool grounded_ = false;
    WheelHit hit_{};
    Rigidbody* groundBody_ = nullptr;  // the body under the wheel, as the cast met it
    float compression_ = 0.0f;         // metres
    float angularVelocity_ = 0.0f;     // rad/s
    float spinAngle_ = 0.0f;           // degrees
    float rpm_ = 0.0f;
    float load_ = 0.0f;  // N, suspension force of the last step on the ground
};

}  // namespace cp
