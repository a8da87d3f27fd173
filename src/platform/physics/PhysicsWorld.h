#pragma once
// The scene's physics world on Bullet. Bullet stays behind this header; game code sees only our
// types.
//
// One PhysicsWorld per scene (a SceneSystem): a fresh Bullet world on every load, stepped once per
// fixed step (0.02 s, no substeps) after every FixedUpdate, then trigger enter/stay/exit and
// collision-enter reports are delivered in a sorted, stable order to the components of the
// collider's object and of its rigid body's object, on both sides.
//
// Triggers report overlaps with solid colliders of bodies: enters, then stays (every step), then
// exits, each in scene order; a side switched off or destroyed gets its exit at once. A contact
// between solid colliders is entered once; a few steps without contact points do not end it.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace cp {

class Rigidbody;
class Collider;
class WheelCollider;

/// Result of a ray cast.
/// A ray to cast: from `origin` along `direction` (any length) for `maxDistance` metres.
struct Ray {
    Vec3 origin{};
    Vec3 direction{};
    float maxDistance = 0.0f;
};

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// The body that was met (the one the world moves the collider with), or null for scenery.
    Rigidbody* rigidbody = nullptr;
};

/// A contact between solid colliders that holds after the last step.
struct BodyContact {
    Vec3 point{};
    Vec3 normal{};  ///< pointing towards the body asked about
    Collider* other = nullptr;
    Rigidbody* otherBody = nullptr;  ///< the body `other` belongs to, or null for scenery
};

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
    static constexpr size_t kMaxRays = 32;
    /// Raycast for each of up to kMaxRays rays lying close together (a bundle round one line of
    /// sight): what stands in the box round them all is looked up once, then each ray meets only
    /// that, in the order Raycast meets it, so every answer is Raycast's own. Bit i of the result
    /// is set when ray i hits; `hits` holds one entry per ray.
    uint32_t Raycasts(std::span<const Ray> rays, std::span<RaycastHit> hits, const Rigidbody* ignore = nullptr) const;
    /// What stood round one bundle, kept for the next bundles that lie inside its box (as a
    /// second round of casts set off by the first), so they need no look-up of their own. Good
    /// only while the world stands as it was: no step, nothing moved, added or removed between.
    struct RayArea {
        Vec3 lo{}, hi{};
        const Rigidbody* ignore = nullptr;
        bool kept = false;
        std::vector<const void*> leaves;
        /// Metres the kept look-up reaches round the first bundle's box, so later bundles that lie
        /// a little outside that box still find theirs here.
        float margin = 0.0f;
    };
    /// Raycasts keeping its look-up in `area` when that is empty, or using it when the rays lie
    /// inside it (with the same `ignore`); answers are the same either way.
    uint32_t Raycasts(std::span<const Ray> rays, std::span<RaycastHit> hits, const Rigidbody* ignore, RayArea& area) const;

    // ---- registration by components ----
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    /// Called by WheelColliders to join the step (they apply their forces before Bullet steps).
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    /// Removal from a destructor: no exit reports (the scene may be half torn down).
    void RemoveColliderImpl(Collider& c, bool notify);
    /// `rehome`: give the body's colliders to an outer body or make them static.
    void RemoveBodyImpl(Rigidbody& rb, bool rehome);
    /// Suspension casts of every wheel, then their tyre forces (part of FixedStep).
    void SimulateWheels(float dt);

    /// What the body's colliders touch after the last step, one contact per pair of colliders
    /// (the sounds of a car pressed against a wall read it).
    void ContactsOf(const Rigidbody& rb, std::vector<BodyContact>& out) const;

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
