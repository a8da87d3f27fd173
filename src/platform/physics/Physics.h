#pragma once
// Rigid bodies, colliders, triggers and collision reports on Bullet. Bullet stays behind this
// header (PhysicsWorld.cpp); game code sees only these types.
//
// One PhysicsWorld per scene (a SceneSystem): a fresh Bullet world on every load, stepped once per
// fixed step (0.02 s, no substeps) after every FixedUpdate, then trigger enter/stay/exit and
// collision-enter reports are delivered in a sorted, stable order to the components of the
// collider's object and of its rigid body's object, on both sides.
//
// Triggers report overlaps with solid colliders of bodies: enters, then stays (every step), then
// exits, each in scene order; a side switched off or destroyed gets its exit at once. A contact
// between solid colliders is entered once; a few steps without contact points do not end it.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace cp {

class Rigidbody;
class Collider;

/// What a collision-enter report carries.
struct Collision {
    Collider* collider = nullptr;    ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Rigidbody* rigidbody = nullptr;  ///< the other body, if dynamic
    Vec3 point{};                    ///< a contact point, world space
    Vec3 normal{};                   ///< contact normal pointing towards this object
    /// m/s: this object's speed at the point minus the other's, as they met (before the step
    /// that stopped them), so a hard hit reads large.
    Vec3 relativeVelocity{};
    /// Tag of the other collider's object.
    const std::string& tag() const;
};

/// A dynamic (or kinematic) body. Colliders on its object and on child objects without a body
/// of their own form its shape.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    float mass = 1.0f;           // kg
    float linearDamping = 0.0f;  // 1/s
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
    void StoreVelocities(Vec3 v, Vec3 w) { velocity_ = v; angularVelocity_ = w; }
    /// 1 / mass while in the world and dynamic, else 0.
    float inverseMass() const;
    /// World inverse inertia tensor times a vector (0 while out of the world or kinematic).
    Vec3 InverseInertiaTimes(Vec3 torque) const;

private:
    Vec3 centerOfMass_{};
    Vec3 velocity_{}, angularVelocity_{};
};

/// Base of every shape. A collider without a Rigidbody on its object or an ancestor is static.
class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = false;
    float friction = 0.8f;
    float restitution = 0.0f;
    /// Body the collider belongs to (its own object's or the nearest ancestor's), or null.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    void* handle = nullptr;  // Bullet collision object or compound child index (world's business)
};

class BoxCollider : public Collider {
public:
    Vec3 center{0, 0, 0};  // local, metres
    Vec3 size{1, 1, 1};    // local, metres
};

class SphereCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
};

/// Static triangle mesh scenery (ramps, kerbs). Vertices in the object's local space.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

/// Result of a ray cast.
struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

/// The scene's physics world.
class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& s);
    ~PhysicsWorld() override;
    int order() const override { return 0; }
    /// One Bullet step, the wheels, then the reports.
    void FixedStep(float dt) override;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);
    /// Closest hit along a ray; triggers and `ignore` (a body and its colliders) are skipped.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, const Rigidbody* ignore = nullptr) const;

    // ---- registration by components ----
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    /// Called by WheelColliders to join the step (they apply their forces before Bullet steps).
    void AddWheel(class WheelCollider& w);
    void RemoveWheel(class WheelCollider& w);
    /// Removal from a destructor: no exit reports (the scene may be half torn down).
    void RemoveColliderImpl(Collider& c, bool notify);
    /// `rehome`: give the body's colliders to an outer body or make them static.
    void RemoveBodyImpl(Rigidbody& rb, bool rehome);
    /// Suspension casts of every wheel, then their tyre forces (part of FixedStep).
    void SimulateWheels(float dt);

    /// Number of Bullet steps taken (tests).
    long steps() const { return steps_; }

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    long steps_ = 0;
};

/// Makes (or returns) the physics world of the scene.
inline PhysicsWorld& PhysicsOf(Scene& s) { return s.System<PhysicsWorld>(); }

}  // namespace cp
