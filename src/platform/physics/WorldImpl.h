#pragma once
// The records behind PhysicsWorld (physics sources only): what each body and collider became in
// Bullet, the pairs being reported, and the world's steps. Split by subject over Rigidbody.cpp
// (bodies), Collider.cpp (shapes and colliders), ContactReport.cpp (reports) and
// PhysicsWorld.cpp (the step).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Physics.h"

namespace cp {

// What a collider's shape was built from; a change (a script resizing it, or a collider added
// during play and set up after it woke) rebuilds the shape before the next step.
struct ShapeParams {
    int kind = 0;
    Vec3 a{}, b{};
    float radius = 0.0f;
    bool trigger = false;
    Vec3 scale{};
    size_t vertices = 0, indices = 0;
    float friction = 0.0f, restitution = 0.0f;
    bool operator==(const ShapeParams&) const = default;
};

ShapeParams ParamsOf(Collider& c);

// Shape of one collider in its own object's frame, with the object's world scale baked in.
// `offset` receives the shape centre in the object's (unscaled) frame.
std::unique_ptr<btCollisionShape> MakeShape(Collider& c, Vec3& offset, std::unique_ptr<btTriangleIndexVertexArray>& meshData,
                                            std::vector<btScalar>& meshVerts, std::vector<int>& meshIdx);

struct PhysicsWorld::Impl {
    struct BodyRec;

    // Watches its collider's transform: a move or a new scale puts it on the world's list of
    // changes, as a changed setting does.
    struct ColRec final : TransformWatcher {
        Impl* impl = nullptr;
        Collider* collider = nullptr;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleIndexVertexArray> meshData;
        std::vector<btScalar> meshVerts;
        std::vector<int> meshIdx;
        Vec3 offset{};  // shape centre in the collider object's frame
        // Own Bullet object (static colliders and triggers); null for a child of a body's compound.
        std::unique_ptr<btCollisionObject> object;
        BodyRec* body = nullptr;  // the body it belongs to (compound child or following trigger)
        bool attached = false;
        Vec3 lastPos{};
        Quat lastRot{};
        uint32_t seq = 0;
        uint64_t registration = 0;  // order of joining the world
        bool queued = false;        // on the list of changes
        ShapeParams params;
        void TransformChanged() override { impl->Queue(*this); }
    };

    struct BodyRec {
        Rigidbody* rb = nullptr;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btEmptyShape> empty;
        std::vector<ColRec*> children;  // compound children, in child-index order
        bool dirty = true;
        bool inWorld = false;
        // What the body last wrote to its Transform; anything else means a script moved it.
        Vec3 lastPos{};
        Quat lastRot{};
        // Applied settings, to notice a script changing them.
        float mass = -1.0f, linDamp = -1.0f, angDamp = -1.0f;
        bool kinematic = false, gravity = true, settingsKnown = false;
        Vec3 com{};
        Vec3 preStepVelocity{};
        // At rest on its wheels (see SimulateWheels): neither solved nor moved until something
        // about it changes.
        bool resting = false;
        bool nudged = false;  // a script placed it since the last step
        int quietSteps = 0;   // steps in a row it has stood still on its wheels
        size_t restWheels = 0;
        uint64_t restEdits = 0;  // `sceneryEdits` when it came to rest, or at the last quiet step
    };

    // Reports go out in scene order: by the colliders' objects, then by the colliders.
    static uint64_t Order(const Collider& c) {
        return (static_cast<uint64_t>(c.gameObject().sequence()) << 32) | c.sequence();
    }

    struct Pair {
        uint64_t a, b;  // scene order of the two colliders (a: the trigger, or the earlier one)
        Collider* ca;
        Collider* cb;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };

    struct ContactState {
        Pair pair;
        long lastSeen;  // step
    };
    static constexpr long kContactGraceSteps = 5;
    // A contact whose sides parted comes back as the same one within this many steps while they
    // stay within this gap (m): a bounce, not a second hit.
    static constexpr long kReboundSteps = 50;
    static constexpr float kReboundGap = 0.25f;

    // A touching pair of solid colliders found in a step.
    struct ContactInfo {
        Pair pair;
        Vec3 point, normalOnA;  // normal pointing towards a
        size_t found;           // order found in, so the first of equal pairs is kept
    };
    struct TriggerEvent {
        Pair pair;
        int kind;  // 0 enter, 1 stay, 2 exit
    };
    // Lists a step fills and empties, kept so that a step allocates nothing once warm.
    struct Scratch {
        std::vector<ContactInfo> contactsNow, enters;
        std::vector<ContactState> nextContacts;
        std::vector<Pair> triggersNow;
        std::vector<TriggerEvent> events;
    };

    explicit Impl(PhysicsWorld& w);
    ~Impl();

    PhysicsWorld& owner;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<BodyRec>> bodies;    // registration order
    std::vector<std::unique_ptr<ColRec>> colliders;  // registration order
    std::vector<WheelCollider*> wheels;              // registration order
    std::vector<WheelCollider*> wheelGroup;          // one body's wheels, kept to spare allocations
    std::vector<const btDbvtProxy*> rayLeaves;       // what a bundle of rays may meet, kept likewise
    // The same leaves as the bundle's rays meet them: bounds side by side, and a box's inverse
    // pose and half extents, worked out by the first ray that reaches it.
    struct BundleLeaf {
        const btDbvtProxy* proxy = nullptr;
        btVector3 bounds[2];
        bool ready = false, box = false;
        btTransform inv;
        btVector3 half{0, 0, 0};
    };
    std::vector<BundleLeaf> bundleLeaves;
    std::vector<const btDbvtNode*> treeStack;  // the broadphase's nodes still to visit in a look-up
    std::vector<WheelCollider*> wheelCast;     // wheels with a suspension ray this step, and
    std::vector<Ray> wheelRays;                // their rays and what these met, kept likewise
    std::vector<RaycastHit> wheelHits;
    std::vector<Pair> triggerPairs;          // sorted
    std::vector<ContactState> contactPairs;  // sorted by pair
    Scratch scratch;
    // Colliders told of a change since the step took them up (a slot is null once its collider
    // has left), and the next registration number.
    std::vector<ColRec*> changes;
    uint64_t registrations = 0;
    // Scenery added, removed, reshaped or moved: a body at rest on it wakes.
    uint64_t sceneryEdits = 0;

    BodyRec* RecOf(const Rigidbody& rb) const {
        if (!rb.handle) return nullptr;
        return static_cast<BodyRec*>(static_cast<btRigidBody*>(rb.handle)->getUserPointer());
    }
    static ColRec* RecOf(const Collider& c) { return static_cast<ColRec*>(c.handle); }
    /// The body the world moves the collider with: its record's, without walking the hierarchy.
    static Rigidbody* BodyOf(const Collider& c) {
        const ColRec* r = RecOf(c);
        if (!r || !r->attached) return c.attachedRigidbody();
        return r->body ? r->body->rb : nullptr;
    }

    // ---- bodies at rest on their wheels (PhysicsWorld.cpp) ----
    bool StaysAtRest(BodyRec& b, const std::vector<WheelCollider*>& wheels);
    void CountQuiet(BodyRec& b, const std::vector<WheelCollider*>& group);
    void EndRest(BodyRec& b);
    bool Touching(const BodyRec& b) const;

    // ---- bodies (Rigidbody.cpp) ----
    // Bullet's body origin is the centre of mass; the object's pose is offset from it.
    static btTransform BodyPoseFromObject(const BodyRec& b);
    void ApplySettings(BodyRec& b, bool force);
    void Unlink(BodyRec& b);
    void Link(BodyRec& b);
    // Rebuilds the compound of a body from its colliders (after a collider joined or left).
    void Rebuild(BodyRec& b);

    // ---- colliders (Collider.cpp) ----
    void PlaceOwnObject(ColRec& c);
    void AttachCollider(ColRec& c);
    void DetachCollider(ColRec& c);
    // Colliders whose owning body may have changed (a body joined or left) move to it.
    void Rehome();
    void Reshape(ColRec& c);
    // Onto the list of changes (once until the step takes it up).
    void Queue(ColRec& c);
    // Off the list: the collider leaves the world.
    void Unqueue(ColRec& c);
    // New shapes for changed settings and scales (before the bodies are rebuilt) ...
    void ReshapeChanged();
    // ... and new places for the moved colliders with objects of their own (`riding`: only
    // those that follow a body, which its step has just moved).
    void PlaceChanged(bool riding);
    // Bodies carry their record in the user pointer, static colliders and triggers theirs.
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);

    // ---- reports (ContactReport.cpp) ----
    Vec3 VelocityAt(const Collider& c, Vec3 p) const;
    void TriggerOverlaps(std::vector<Pair>& out);
    // Solid pairs touching after the step, one per pair, sorted.
    void TouchingContacts(std::vector<ContactInfo>& out);
    // Trigger enters, stays and exits against the step before; remembers the pairs now inside.
    void TriggerEvents(std::vector<TriggerEvent>& events);
    // Whether the two sides of a contact that parted are still within a bounce of each other.
    bool StillClose(const Pair& p);
    // Which touching pairs begin a contact; remembers the contacts going on.
    void NewContacts(const std::vector<ContactInfo>& now, std::vector<ContactInfo>& enters);
    void Report();
    // Pairs that end because a side leaves the world: exits now, while both sides still exist.
    void DropPairsOf(Collider& c, bool notify);

    // ---- the step (PhysicsWorld.cpp) ----
    void SyncIn();
    void ApplyPendingForces();
    void SyncOut();
};

}  // namespace cp
