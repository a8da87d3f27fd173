#pragma once
// A dynamic (or kinematic) body in the scene's physics world.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {

/// Colliders on its object and on child objects without a body of their own form its shape.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    float mass = 1.0f;             // kg
    float linearDamping = 0.0f;    // 1/s
    float angularDamping = 0.05f;  // 1/s
    bool isKinematic = false;
    bool useGravity = true;

    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // rad/s, world
    void SetAngularVelocity(Vec3 w);
    /// Centre of mass in the body's local space.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vec3 local);
    Vec3 worldCenterOfMass() const;
    /// Force in newtons for the coming step, at the centre of mass.
    void AddForce(Vec3 force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint);
    void AddTorque(Vec3 torque);
    /// Velocity of a world point of the body (linear plus angular).
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    /// Moves the body and its object at once (a teleport: velocities are kept).
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);
    /// Makes the body sleep-proof and re-reads the object's pose (after a reset).
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    // ---- used by the physics world ----
    void* handle = nullptr;  // btRigidBody*
    Vec3 pendingForce{}, pendingTorque{};
    /// Velocities kept while the body is out of the world (set before enabling, or when disabled).
    Vec3 storedVelocity() const { return velocity_; }
    Vec3 storedAngularVelocity() const { return angularVelocity_; }
    void StoreVelocities(Vec3 v, Vec3 w) {
        velocity_ = v;
        angularVelocity_ = w;
    }
    /// 1 / mass while in the world and dynamic, else 0.
    float inverseMass() const;
    /// World inverse inertia tensor times a vector (0 while out of the world or kinematic).
    Vec3 InverseInertiaTimes(Vec3 torque) const;

private:
    Vec3 centerOfMass_{};
    Vec3 velocity_{}, angularVelocity_{};
};

}  // namespace cp
