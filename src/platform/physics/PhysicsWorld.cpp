// The scene's Bullet world: bodies, colliders, wheels and the trigger/collision reports.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"

namespace cp {

namespace {

constexpr int kGroupStatic = 1 << 0;
constexpr int kGroupDynamic = 1 << 1;
constexpr int kGroupTrigger = 1 << 2;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btTransform MakeTransform(Vec3 p, Quat q) { return btTransform(ToBt(q.Normalized()), ToBt(p)); }

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Shape of one collider in its own object's frame, with the object's world scale baked in.
// `offset` receives the shape centre in the object's (unscaled) frame.
std::unique_ptr<btCollisionShape> MakeShape(Collider& c, Vec3& offset,
                                            std::unique_ptr<btTriangleIndexVertexArray>& meshData,
                                            std::vector<btScalar>& meshVerts, std::vector<int>& meshIdx) {
    Vec3 s = Abs(c.transform().lossyScale());
    offset = {};
    if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
        offset = {b->center.x * s.x, b->center.y * s.y, b->center.z * s.z};
        Vec3 h = Abs(b->size) * 0.5f;
        h = {std::max(h.x * s.x, 1e-3f), std::max(h.y * s.y, 1e-3f), std::max(h.z * s.z, 1e-3f)};
        return std::make_unique<btBoxShape>(ToBt(h));
    }
    if (auto* sp = dynamic_cast<SphereCollider*>(&c)) {
        offset = {sp->center.x * s.x, sp->center.y * s.y, sp->center.z * s.z};
        float r = std::max(std::fabs(sp->radius) * std::max({s.x, s.y, s.z}), 1e-3f);
        return std::make_unique<btSphereShape>(r);
    }
    if (auto* m = dynamic_cast<MeshCollider*>(&c)) {
        size_t nv = m->vertices.size();
        size_t nt = m->indices.size() / 3;
        bool valid = nv >= 3 && nt >= 1;
        for (size_t i = 0; valid && i < nt * 3; ++i)
            if (m->indices[i] < 0 || static_cast<size_t>(m->indices[i]) >= nv) valid = false;
        if (!valid) return nullptr;
        meshVerts.resize(nv * 3);
        for (size_t i = 0; i < nv; ++i) {
            meshVerts[i * 3 + 0] = m->vertices[i].x * s.x;
            meshVerts[i * 3 + 1] = m->vertices[i].y * s.y;
            meshVerts[i * 3 + 2] = m->vertices[i].z * s.z;
        }
        meshIdx.assign(m->indices.begin(), m->indices.begin() + static_cast<std::ptrdiff_t>(nt * 3));
        meshData = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(nt), meshIdx.data(), 3 * sizeof(int),
                                                                static_cast<int>(nv), meshVerts.data(),
                                                                3 * sizeof(btScalar));
        return std::make_unique<btBvhTriangleMeshShape>(meshData.get(), true);
    }
    return nullptr;
}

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

ShapeParams ParamsOf(Collider& c) {
    ShapeParams p;
    p.trigger = c.isTrigger;
    p.scale = c.transform().lossyScale();
    p.friction = c.friction;
    p.restitution = c.restitution;
    if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
        p.kind = 1;
        p.a = b->center;
        p.b = b->size;
    } else if (auto* sp = dynamic_cast<SphereCollider*>(&c)) {
        p.kind = 2;
        p.a = sp->center;
        p.radius = sp->radius;
    } else if (auto* m = dynamic_cast<MeshCollider*>(&c)) {
        p.kind = 3;
        p.vertices = m->vertices.size();
        p.indices = m->indices.size();
    }
    return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

struct PhysicsWorld::Impl {
    struct BodyRec;

    struct ColRec {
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
        ShapeParams params;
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

    explicit Impl(PhysicsWorld& w) : owner(w) {
        broadphase = std::make_unique<btDbvtBroadphase>();
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                          config.get());
        world->getDispatchInfo().m_deterministicOverlappingPairs = true;
        // Only what moves gets new bounds in a step; we refresh moved scenery ourselves.
        world->setForceUpdateAllAabbs(false);
        world->setGravity(btVector3(0, -9.81f, 0));
    }

    ~Impl() {
        for (auto& c : colliders)
            if (c->object && c->object->getBroadphaseHandle()) world->removeCollisionObject(c->object.get());
        for (auto& b : bodies)
            if (b->inWorld) world->removeRigidBody(b->body.get());
    }

    PhysicsWorld& owner;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<std::unique_ptr<BodyRec>> bodies;      // registration order
    std::vector<std::unique_ptr<ColRec>> colliders;    // registration order
    std::vector<WheelCollider*> wheels;                 // registration order
    std::vector<Pair> triggerPairs;                     // sorted
    struct ContactState {
        Pair pair;
        long lastSeen;  // step
    };
    static constexpr long kContactGraceSteps = 5;
    std::vector<ContactState> contactPairs;             // sorted by pair

    BodyRec* RecOf(const Rigidbody& rb) const {
        if (!rb.handle) return nullptr;
        return static_cast<BodyRec*>(static_cast<btRigidBody*>(rb.handle)->getUserPointer());
    }
    static ColRec* RecOf(const Collider& c) { return static_cast<ColRec*>(c.handle); }

    // ---- bodies ----

    // Bullet's body origin is the centre of mass; the object's pose is offset from it.
    static btTransform BodyPoseFromObject(const BodyRec& b) {
        Transform& t = b.rb->transform();
        Quat q = t.rotation();
        return MakeTransform(t.position() + q * b.com, q);
    }

    void ApplySettings(BodyRec& b, bool force) {
        Rigidbody& rb = *b.rb;
        float mass = std::max(rb.mass, 1e-4f);
        bool changed = force || !b.settingsKnown || mass != b.mass || rb.isKinematic != b.kinematic ||
                       rb.useGravity != b.gravity || rb.linearDamping != b.linDamp ||
                       rb.angularDamping != b.angDamp;
        if (!changed) return;
        btRigidBody& body = *b.body;
        b.mass = mass;
        b.kinematic = rb.isKinematic;
        b.gravity = rb.useGravity;
        b.linDamp = rb.linearDamping;
        b.angDamp = rb.angularDamping;
        b.settingsKnown = true;
        if (rb.isKinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            btVector3 inertia(0, 0, 0);
            if (b.children.empty()) {
                btSphereShape probe(0.5f);
                probe.calculateLocalInertia(mass, inertia);
            } else {
                b.compound->calculateLocalInertia(mass, inertia);
            }
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(mass, inertia);
        }
        body.setFlags(rb.useGravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                    : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
        body.setGravity(rb.useGravity && !rb.isKinematic ? world->getGravity() : btVector3(0, 0, 0));
        // Ours are rates (1/s, v' = -k v); Bullet's are the share lost per second.
        auto share = [](float k) { return std::isfinite(k) && k > 0.0f ? 1.0f - std::exp(-k) : 0.0f; };
        body.setDamping(share(rb.linearDamping), share(rb.angularDamping));
        body.updateInertiaTensor();
        body.setActivationState(DISABLE_DEACTIVATION);
    }

    void Unlink(BodyRec& b) {
        if (b.inWorld) {
            world->removeRigidBody(b.body.get());
            b.inWorld = false;
        }
    }

    void Link(BodyRec& b) {
        if (b.inWorld) return;
        world->addRigidBody(b.body.get(), kGroupDynamic, kGroupStatic | kGroupDynamic | kGroupTrigger);
        b.inWorld = true;
    }

    // Rebuilds the compound of a body from its colliders (after a collider joined or left).
    void Rebuild(BodyRec& b) {
        b.dirty = false;
        Unlink(b);
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
        Transform& bt = b.rb->transform();
        Quat bodyRotInv = bt.rotation().Inverse();
        Vec3 bodyPos = bt.position();
        for (ColRec* c : b.children) {
            Transform& ct = c->collider->transform();
            Quat cr = ct.rotation();
            Vec3 centreWorld = ct.position() + cr * c->offset;
            Vec3 local = bodyRotInv * (centreWorld - bodyPos) - b.com;
            Quat localRot = bodyRotInv * cr;
            b.compound->addChildShape(MakeTransform(local, localRot), c->shape.get());
        }
        btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                                                     : static_cast<btCollisionShape*>(b.compound.get());
        // One shape sitting on the centre of mass needs no compound (much cheaper contacts).
        if (b.children.size() == 1) {
            const btTransform& only = b.compound->getChildTransform(0);
            if (only.getOrigin().length2() < 1e-12f && only.getRotation().getAngle() < 1e-6f) shape = b.children[0]->shape.get();
        }
        b.body->setCollisionShape(shape);
        // Bullet keeps one surface per body: the body's first collider gives it.
        if (!b.children.empty()) {
            b.body->setFriction(b.children.front()->collider->friction);
            b.body->setRestitution(b.children.front()->collider->restitution);
        }
        ApplySettings(b, true);
        Link(b);
    }

    // ---- colliders ----

    void PlaceOwnObject(ColRec& c) {
        Transform& t = c.collider->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        c.lastPos = p;
        c.lastRot = q;
        c.object->setWorldTransform(MakeTransform(p + q * c.offset, q));
    }

    void AttachCollider(ColRec& c) {
        Collider& col = *c.collider;
        Rigidbody* rb = col.attachedRigidbody();
        BodyRec* b = rb ? RecOf(*rb) : nullptr;
        c.body = b;
        c.attached = true;
        if (b && !col.isTrigger) {
            b->children.push_back(&c);
            std::sort(b->children.begin(), b->children.end(),
                      [](const ColRec* x, const ColRec* y) { return x->seq < y->seq; });
            b->dirty = true;
            return;
        }
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserPointer(&c);
        c.object->setFriction(col.friction);
        c.object->setRestitution(col.restitution);
        PlaceOwnObject(c);
        // Scenery and trigger objects are static to Bullet: their bounds are refreshed only when they move
        // (PlaceOwnObject callers), not in every step.
        int flags = btCollisionObject::CF_STATIC_OBJECT | (col.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        c.object->setCollisionFlags(c.object->getCollisionFlags() | flags);
        c.object->setActivationState(ISLAND_SLEEPING);
        if (col.isTrigger) world->addCollisionObject(c.object.get(), kGroupTrigger, kGroupDynamic);
        else world->addCollisionObject(c.object.get(), kGroupStatic, kGroupDynamic);
    }

    void DetachCollider(ColRec& c) {
        if (c.object) {
            if (c.object->getBroadphaseHandle()) world->removeCollisionObject(c.object.get());
            c.object.reset();
        } else if (c.body) {
            auto& ch = c.body->children;
            ch.erase(std::remove(ch.begin(), ch.end(), &c), ch.end());
            c.body->dirty = true;
        }
        c.body = nullptr;
        c.attached = false;
    }

    // Colliders whose owning body may have changed (a body joined or left) move to it.
    void Rehome() {
        for (auto& c : colliders) {
            Rigidbody* rb = c->collider->attachedRigidbody();
            BodyRec* want = rb ? RecOf(*rb) : nullptr;
            if (!c->attached || want != c->body) {
                if (c->attached) DetachCollider(*c);
                AttachCollider(*c);
            }
        }
    }

    // ---- lookups for reports and rays ----

    // Bodies carry their record in the user pointer, static colliders and triggers theirs.
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
        void* up = o->getUserPointer();
        if (!up) return nullptr;
        if (btRigidBody::upcast(o)) {
            auto* b = static_cast<BodyRec*>(up);
            if (b->children.empty()) return nullptr;
            if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->children.size())
                return b->children[static_cast<size_t>(childIndex)]->collider;
            return b->children.front()->collider;
        }
        return static_cast<ColRec*>(up)->collider;
    }

    // ---- reports ----

    // A failing handler must not stop the step or the other handlers.
    static void HandlerFailed(Component& c, const char* what) {
        c.log().ErrorOnce("physics.handler." + c.gameObject().name(),
                          "Contact report on '" + c.gameObject().name() + "' failed: " + what);
    }

    static void DeliverTriggerTo(GameObject& g, Collider& other, int kind) {
        if (g.destroyed() || !g.activeInHierarchy()) return;
        // Copy: a handler may add components.
        std::vector<Component*> comps;
        for (auto& c : g.components()) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!c->isActiveAndEnabled()) continue;
            try {
                if (kind == 0) c->OnTriggerEnter(other);
                else if (kind == 1) c->OnTriggerStay(other);
                else c->OnTriggerExit(other);
            } catch (const std::exception& e) {
                HandlerFailed(*c, e.what());
            } catch (...) {
                HandlerFailed(*c, "unknown error");
            }
        }
    }

    // To the collider's object and, when different, its body's object.
    static void DeliverTrigger(Collider& self, Collider& other, int kind) {
        GameObject& g = self.gameObject();
        DeliverTriggerTo(g, other, kind);
        if (Rigidbody* rb = self.attachedRigidbody())
            if (&rb->gameObject() != &g) DeliverTriggerTo(rb->gameObject(), other, kind);
    }

    static void DeliverCollisionTo(GameObject& g, const Collision& c) {
        if (g.destroyed() || !g.activeInHierarchy()) return;
        std::vector<Component*> comps;
        for (auto& k : g.components()) comps.push_back(k.get());
        for (Component* k : comps) {
            if (!k->isActiveAndEnabled()) continue;
            try {
                k->OnCollisionEnter(c);
            } catch (const std::exception& e) {
                HandlerFailed(*k, e.what());
            } catch (...) {
                HandlerFailed(*k, "unknown error");
            }
        }
    }

    static void DeliverCollision(Collider& self, const Collision& c) {
        GameObject& g = self.gameObject();
        DeliverCollisionTo(g, c);
        if (Rigidbody* rb = self.attachedRigidbody())
            if (&rb->gameObject() != &g) DeliverCollisionTo(rb->gameObject(), c);
    }

    Vec3 VelocityAt(const Collider& c, Vec3 p) const {
        Rigidbody* rb = c.attachedRigidbody();
        BodyRec* b = rb ? RecOf(*rb) : nullptr;
        if (!b || rb->isKinematic) return {};
        btRigidBody& body = *b->body;
        Vec3 r = p - FromBt(body.getCenterOfMassPosition());
        return b->preStepVelocity + Cross(FromBt(body.getAngularVelocity()), r);
    }

    // Cached contact points of a trigger linger after the other side has left, so every trigger
    // whose bounds meet a body's is tested afresh, at the poses after the step.
    void TriggerOverlaps(std::vector<Pair>& out) {
        struct Touching : btCollisionWorld::ContactResultCallback {
            const btCollisionObject* trigger = nullptr;
            std::vector<int> children;  // of the other side that overlap
            bool any = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                     const btCollisionObjectWrapper*, int, int index1) override {
                if (cp.getDistance() > 0.0f) return 0;
                any = true;
                children.push_back(w0->getCollisionObject() == trigger ? index1 : index0);
                return 0;
            }
        };
        btBroadphasePairArray& pairs = world->getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            bool ta = (a->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) && !btRigidBody::upcast(a);
            bool tb = (b->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) && !btRigidBody::upcast(b);
            if (ta == tb) continue;
            btCollisionObject* trigObj = ta ? a : b;
            btCollisionObject* otherObj = ta ? b : a;
            auto* otherBody = btRigidBody::upcast(otherObj);
            if (!otherBody || !otherBody->getUserPointer()) continue;
            auto* trigRec = static_cast<ColRec*>(trigObj->getUserPointer());
            auto* bodyRec = static_cast<BodyRec*>(otherBody->getUserPointer());
            if (!trigRec || trigRec->body == bodyRec || bodyRec->children.empty()) continue;
            Touching cb;
            cb.trigger = trigObj;
            world->contactPairTest(trigObj, otherObj, cb);
            if (!cb.any) continue;
            Collider* trig = trigRec->collider;
            bool compound = otherObj->getCollisionShape()->isCompound();
            for (int child : cb.children) {
                Collider* other = ColliderOf(otherObj, compound ? child : -1);
                if (other) out.push_back({Order(*trig), Order(*other), trig, other});
            }
        }
    }

    void Report() {
        struct ContactInfo {
            Pair pair;
            Vec3 point, normalOnA;  // normal pointing towards a
            size_t found;           // order found in, so the first of equal pairs is kept
        };
        std::vector<Pair> triggersNow;
        std::vector<ContactInfo> contactsNow;
        int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // The deepest point stands for the pair. A new contact needs touching points; one that
            // goes on holds while Bullet keeps its points, so a car leaning on a wall, whose
            // distance wavers about zero, is not hit again at every step.
            int best = -1;
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (best < 0 || m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
            if (best < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(best);
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (c0->isTrigger || c1->isTrigger) continue;  // triggers are tested below
            // Keyed with the lower sequence first.
            Pair key = Order(*c0) < Order(*c1) ? Pair{Order(*c0), Order(*c1), c0, c1} : Pair{Order(*c1), Order(*c0), c1, c0};
            bool going = std::binary_search(contactPairs.begin(), contactPairs.end(), ContactState{key, 0},
                                            [](const ContactState& x, const ContactState& y) { return x.pair < y.pair; });
            if (pt.getDistance() > (going ? m->getContactBreakingThreshold() : 0.0f)) continue;
            Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);  // points from B towards A
            Vec3 p = FromBt(pt.getPositionWorldOnB());
            contactsNow.push_back({key, p, key.ca == c0 ? normalOnB : -normalOnB, contactsNow.size()});
        }
        TriggerOverlaps(triggersNow);
        // Plain sorts with full keys: as stable as a stable sort, without its scratch buffer.
        std::sort(triggersNow.begin(), triggersNow.end());
        triggersNow.erase(std::unique(triggersNow.begin(), triggersNow.end()), triggersNow.end());
        std::sort(contactsNow.begin(), contactsNow.end(), [](const ContactInfo& x, const ContactInfo& y) {
            return x.pair == y.pair ? x.found < y.found : x.pair < y.pair;
        });
        contactsNow.erase(std::unique(contactsNow.begin(), contactsNow.end(),
                                      [](const ContactInfo& x, const ContactInfo& y) { return x.pair == y.pair; }),
                          contactsNow.end());

        // Trigger events: exits of pairs gone, enters of new ones, stays of the rest.
        struct TriggerEvent {
            Pair pair;
            int kind;
        };
        std::vector<TriggerEvent> events;
        for (const Pair& p : triggerPairs)
            if (!std::binary_search(triggersNow.begin(), triggersNow.end(), p)) events.push_back({p, 2});
        for (const Pair& p : triggersNow)
            events.push_back({p, std::binary_search(triggerPairs.begin(), triggerPairs.end(), p) ? 1 : 0});
        // Enters, then stays, then exits: a collider leaving a volume another one still fills
        // leaves it reading empty until the next step's stay.
        std::sort(events.begin(), events.end(), [](const TriggerEvent& x, const TriggerEvent& y) {
            return x.kind != y.kind ? x.kind < y.kind : x.pair < y.pair;
        });
        triggerPairs = triggersNow;

        // Bullet may drop a pair's points for a step while two bodies stay pressed together: a
        // contact ends only after a few steps without points, so such a gap is no new hit.
        std::vector<ContactInfo> enters;
        std::vector<ContactState> next;
        next.reserve(contactsNow.size() + contactPairs.size());
        auto old = contactPairs.begin();
        for (const ContactInfo& c : contactsNow) {
            while (old != contactPairs.end() && old->pair < c.pair) {
                if (owner.steps_ - old->lastSeen < kContactGraceSteps) next.push_back(*old);
                ++old;
            }
            if (old != contactPairs.end() && old->pair == c.pair) ++old;
            else enters.push_back(c);
            next.push_back({c.pair, owner.steps_});
        }
        for (; old != contactPairs.end(); ++old)
            if (owner.steps_ - old->lastSeen < kContactGraceSteps) next.push_back(*old);
        contactPairs = std::move(next);

        for (const TriggerEvent& e : events) {
            // A handler may have switched either side off (its exit was delivered then).
            if (!e.pair.ca->handle || !e.pair.cb->handle) continue;
            if (e.kind != 2 && !std::binary_search(triggerPairs.begin(), triggerPairs.end(), e.pair)) continue;
            // The trigger's side hears of the other collider, then the other side of the trigger.
            DeliverTrigger(*e.pair.ca, *e.pair.cb, e.kind);
            if (e.pair.ca->handle && e.pair.cb->handle) DeliverTrigger(*e.pair.cb, *e.pair.ca, e.kind);
        }
        for (const ContactInfo& e : enters) {
            Collider& a = *e.pair.ca;
            Collider& b = *e.pair.cb;
            if (!a.handle || !b.handle) continue;
            Vec3 rel = VelocityAt(a, e.point) - VelocityAt(b, e.point);
            Collision toA{&b, &b.gameObject(), b.attachedRigidbody(), e.point, e.normalOnA, rel};
            DeliverCollision(a, toA);
            if (!a.handle || !b.handle) continue;
            Collision toB{&a, &a.gameObject(), a.attachedRigidbody(), e.point, -e.normalOnA, -rel};
            DeliverCollision(b, toB);
        }
    }

    // Pairs that end because a side leaves the world: exits now, while both sides still exist.
    void DropPairsOf(Collider& c, bool notify) {
        std::vector<Pair> ended;
        for (const Pair& p : triggerPairs)
            if (p.ca == &c || p.cb == &c) ended.push_back(p);
        triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(),
                                          [&](const Pair& p) { return p.ca == &c || p.cb == &c; }),
                           triggerPairs.end());
        contactPairs.erase(std::remove_if(contactPairs.begin(), contactPairs.end(),
                                          [&](const ContactState& p) { return p.pair.ca == &c || p.pair.cb == &c; }),
                           contactPairs.end());
        if (!notify) return;
        for (const Pair& p : ended) {
            DeliverTrigger(*p.ca, *p.cb, 2);
            DeliverTrigger(*p.cb, *p.ca, 2);
        }
    }

    // ---- the step ----

    void Reshape(ColRec& c) {
        Collider& col = *c.collider;
        bool triggerChanged = c.params.trigger != col.isTrigger;
        DetachCollider(c);
        c.params = ParamsOf(col);
        c.meshData.reset();
        c.shape = MakeShape(col, c.offset, c.meshData, c.meshVerts, c.meshIdx);
        if (!c.shape) {
            col.log().ErrorOnce("physics.badshape." + col.gameObject().name(),
                                "Collider on '" + col.gameObject().name() + "' has no usable shape; it is ignored.");
            owner.RemoveColliderImpl(col, true);
            return;
        }
        c.shape->setMargin(std::min(c.shape->getMargin(), 0.04f));
        AttachCollider(c);
        // A trigger turned solid (or back) ends what it was touching.
        if (triggerChanged) DropPairsOf(col, true);
    }

    void SyncIn() {
        std::vector<ColRec*> changed;
        for (auto& c : colliders)
            if (!(ParamsOf(*c->collider) == c->params)) changed.push_back(c.get());
        for (ColRec* c : changed)
            if (c->collider->handle == c) Reshape(*c);
        for (auto& b : bodies)
            if (b->dirty) Rebuild(*b);
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            ApplySettings(b, false);
            Rigidbody& rb = *b.rb;
            Transform& t = rb.transform();
            Vec3 p = t.position();
            Quat q = t.rotation();
            if (rb.isKinematic || !(p == b.lastPos) || !(q == b.lastRot)) {
                btTransform x = BodyPoseFromObject(b);
                b.body->setWorldTransform(x);
                // A kinematic body keeps its previous pose as the interpolation pose: Bullet takes
                // its velocity from the two, and pushes what it drives into at that speed.
                if (!rb.isKinematic) {
                    b.body->setInterpolationWorldTransform(x);
                    world->updateSingleAabb(b.body.get());
                }
                b.lastPos = p;
                b.lastRot = q;
            }
        }
        for (auto& cp : colliders) {
            ColRec& c = *cp;
            if (!c.object) continue;
            Transform& t = c.collider->transform();
            Vec3 p = t.position();
            Quat q = t.rotation();
            if (!(p == c.lastPos) || !(q == c.lastRot)) {
                PlaceOwnObject(c);
                world->updateSingleAabb(c.object.get());
            }
        }
    }

    void ApplyPendingForces() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            Rigidbody& rb = *b.rb;
            b.preStepVelocity = FromBt(b.body->getLinearVelocity());
            if (rb.isKinematic) {
                rb.pendingForce = {};
                rb.pendingTorque = {};
                continue;
            }
            if (Finite(rb.pendingForce)) b.body->applyCentralForce(ToBt(rb.pendingForce));
            if (Finite(rb.pendingTorque)) b.body->applyTorque(ToBt(rb.pendingTorque));
            rb.pendingForce = {};
            rb.pendingTorque = {};
        }
    }

    void SyncOut() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (b.rb->isKinematic) continue;
            const btTransform& x = b.body->getWorldTransform();
            Quat q = FromBt(x.getRotation()).Normalized();
            Vec3 p = FromBt(x.getOrigin()) - q * b.com;
            Transform& t = b.rb->transform();
            t.SetPositionAndRotation(p, q);
            // Read back what the transform stores, so float round trips are not taken for a move.
            b.lastPos = t.position();
            b.lastRot = t.rotation();
        }
        // Triggers riding on a body follow it now, so the next step tests them where they are.
        for (auto& cp : colliders) {
            ColRec& c = *cp;
            if (!c.object || !c.body) continue;
            Transform& t = c.collider->transform();
            if (!(t.position() == c.lastPos) || !(t.rotation() == c.lastRot)) {
                PlaceOwnObject(c);
                world->updateSingleAabb(c.object.get());
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Collision

const std::string& Collision::tag() const {
    static const std::string kNone;
    return gameObject ? gameObject->tag() : kNone;
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(Scene& s) : SceneSystem(s), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (none should) must not reach back into it.
    for (auto& c : impl_->colliders) c->collider->handle = nullptr;
    for (auto& b : impl_->bodies) b->rb->handle = nullptr;
    for (WheelCollider* w : impl_->wheels) w->detachFromWorld();
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    m.SyncIn();
    SimulateWheels(dt);
    m.ApplyPendingForces();
    m.world->stepSimulation(dt, 0, dt);
    ++steps_;
    m.SyncOut();
    m.Report();
}

void PhysicsWorld::SimulateWheels(float dt) {
    Impl& m = *impl_;
    if (m.wheels.empty()) return;
    for (WheelCollider* w : m.wheels) w->CastSuspension();
    // Wheels grouped by body, in registration order of the bodies and of the wheels.
    std::vector<WheelCollider*> group;
    Vec3 g = gravity();
    for (auto& b : m.bodies) {
        group.clear();
        for (WheelCollider* w : m.wheels)
            if (w->attachedRigidbody() == b->rb) group.push_back(w);
        if (!group.empty()) WheelCollider::SolveBody(*b->rb, group.data(), static_cast<int>(group.size()), dt, g);
    }
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->world->setGravity(ToBt(g));
    for (auto& b : impl_->bodies) impl_->ApplySettings(*b, true);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           const Rigidbody* ignore) const {
    hit = RaycastHit{};
    Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0.0f || !(maxDistance > 0.0f) || !Finite(origin)) return false;
    maxDistance = std::min(maxDistance, 1e6f);
    Impl& m = *impl_;
    btRigidBody* skip = ignore && ignore->handle ? static_cast<btRigidBody*>(ignore->handle) : nullptr;

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
        const btCollisionObject* skip = nullptr;
        int childIndex = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == skip) return false;
            if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
            // For a compound, Bullet passes the child index as the triangle index.
            childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return f;
        }
    };
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * maxDistance);
    Callback cb(from, to);
    cb.skip = skip;
    // Rays look like a body to the filters, so static scenery answers them.
    cb.m_collisionFilterGroup = kGroupDynamic;
    cb.m_collisionFilterMask = kGroupStatic | kGroupDynamic;
    m.world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit.distance = cb.m_closestHitFraction * maxDistance;
    bool compound = cb.m_collisionObject->getCollisionShape()->isCompound();
    hit.collider = m.ColliderOf(cb.m_collisionObject, compound ? cb.childIndex : -1);
    return true;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl_;
    if (rb.handle) return;
    auto rec = std::make_unique<Impl::BodyRec>();
    rec->rb = &rb;
    rec->com = rb.centerOfMass();
    rec->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, rec->empty.get());
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(rec.get());
    rec->body->setWorldTransform(m.BodyPoseFromObject(*rec));
    rec->body->setInterpolationWorldTransform(rec->body->getWorldTransform());
    rec->body->setFriction(0.8f);
    rec->lastPos = rb.transform().position();
    rec->lastRot = rb.transform().rotation();
    rb.handle = rec->body.get();
    Impl::BodyRec& ref = *rec;
    m.bodies.push_back(std::move(rec));
    m.Rehome();
    m.Rebuild(ref);
    ref.body->setLinearVelocity(ToBt(rb.storedVelocity()));
    ref.body->setAngularVelocity(ToBt(rb.storedAngularVelocity()));
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) { RemoveBodyImpl(rb, true); }

void PhysicsWorld::RemoveBodyImpl(Rigidbody& rb, bool rehome) {
    Impl& m = *impl_;
    Impl::BodyRec* rec = m.RecOf(rb);
    if (!rec) return;
    rb.StoreVelocities(FromBt(rec->body->getLinearVelocity()), FromBt(rec->body->getAngularVelocity()));
    for (WheelCollider* w : m.wheels)
        if (w->attachedRigidbody() == &rb) w->DetachBody();
    m.Unlink(*rec);
    rb.handle = nullptr;
    // Its colliders fall back to an outer body or become static.
    for (auto& c : m.colliders)
        if (c->body == rec) {
            c->body = nullptr;  // the compound goes with the body
            m.DetachCollider(*c);
        }
    rec->children.clear();
    m.bodies.erase(std::find_if(m.bodies.begin(), m.bodies.end(),
                                [rec](const std::unique_ptr<Impl::BodyRec>& p) { return p.get() == rec; }));
    // While the scene is torn down its components are half gone: leave the colliders detached.
    if (rehome) m.Rehome();
}

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *impl_;
    if (c.handle) return;
    auto rec = std::make_unique<Impl::ColRec>();
    rec->collider = &c;
    rec->seq = c.sequence();
    rec->shape = MakeShape(c, rec->offset, rec->meshData, rec->meshVerts, rec->meshIdx);
    if (!rec->shape) {
        c.log().ErrorOnce("physics.badshape." + c.gameObject().name(),
                          "Collider on '" + c.gameObject().name() + "' has no usable shape; it is ignored.");
        return;
    }
    if (dynamic_cast<MeshCollider*>(&c) && c.attachedRigidbody() && !c.isTrigger) {
        c.log().ErrorOnce("physics.meshbody." + c.gameObject().name(),
                          "MeshCollider on '" + c.gameObject().name() + "' is static scenery only; ignored on a body.");
        return;
    }
    rec->shape->setMargin(std::min(rec->shape->getMargin(), 0.04f));
    rec->params = ParamsOf(c);
    c.handle = rec.get();
    Impl::ColRec& ref = *rec;
    m.colliders.push_back(std::move(rec));
    m.AttachCollider(ref);
    if (ref.body && ref.body->dirty) m.Rebuild(*ref.body);
}

void PhysicsWorld::RemoveCollider(Collider& c) { RemoveColliderImpl(c, true); }

void PhysicsWorld::RemoveColliderImpl(Collider& c, bool notify) {
    Impl& m = *impl_;
    Impl::ColRec* rec = Impl::RecOf(c);
    if (!rec) return;
    Impl::BodyRec* body = rec->body;
    m.DetachCollider(*rec);
    c.handle = nullptr;
    m.colliders.erase(std::find_if(m.colliders.begin(), m.colliders.end(),
                                   [rec](const std::unique_ptr<Impl::ColRec>& p) { return p.get() == rec; }));
    if (body && body->dirty) m.Rebuild(*body);
    m.DropPairsOf(c, notify);
}

void PhysicsWorld::AddWheel(WheelCollider& w) {
    auto& ws = impl_->wheels;
    if (std::find(ws.begin(), ws.end(), &w) == ws.end()) ws.push_back(&w);
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    auto& ws = impl_->wheels;
    ws.erase(std::remove(ws.begin(), ws.end(), &w), ws.end());
}

// ---------------------------------------------------------------------------------------------
// Rigidbody

namespace {
btRigidBody* BodyOf(const Rigidbody& rb) { return static_cast<btRigidBody*>(rb.handle); }
}  // namespace

Rigidbody::~Rigidbody() {
    if (handle)
        if (auto* w = scene().FindSystem<PhysicsWorld>()) w->RemoveBodyImpl(*this, false);
}

void Rigidbody::OnEnable() { PhysicsOf(scene()).AddBody(*this); }

void Rigidbody::OnDisable() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
    if (auto* b = BodyOf(*this)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!Finite(v)) return;
    velocity_ = v;
    if (auto* b = BodyOf(*this)) b->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
    if (auto* b = BodyOf(*this)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!Finite(w)) return;
    angularVelocity_ = w;
    if (auto* b = BodyOf(*this)) b->setAngularVelocity(ToBt(w));
}

float Rigidbody::inverseMass() const {
    auto* b = BodyOf(*this);
    return b && !isKinematic ? b->getInvMass() : 0.0f;
}

Vec3 Rigidbody::InverseInertiaTimes(Vec3 torque) const {
    auto* b = BodyOf(*this);
    if (!b || isKinematic) return {};
    return FromBt(b->getInvInertiaTensorWorld() * ToBt(torque));
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    if (auto* b = BodyOf(*this)) {
        auto* rec = static_cast<PhysicsWorld::Impl::BodyRec*>(b->getUserPointer());
        rec->com = local;
        // The body's origin is the centre of mass: the shape and the origin move, the object stays.
        if (auto* w = scene().FindSystem<PhysicsWorld>()) w->impl().Rebuild(*rec);
        btTransform x = PhysicsWorld::Impl::BodyPoseFromObject(*rec);
        b->setWorldTransform(x);
        b->setInterpolationWorldTransform(x);
        rec->lastPos = transform().position();
        rec->lastRot = transform().rotation();
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (auto* b = BodyOf(*this)) return FromBt(b->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass_);
}

void Rigidbody::AddForce(Vec3 force) {
    if (Finite(force)) pendingForce += force;
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint) {
    if (!Finite(force) || !Finite(worldPoint)) return;
    pendingForce += force;
    pendingTorque += Cross(worldPoint - worldCenterOfMass(), force);
}

void Rigidbody::AddTorque(Vec3 torque) {
    if (Finite(torque)) pendingTorque += torque;
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    if (auto* b = BodyOf(*this)) {
        btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
        return FromBt(b->getLinearVelocity() + b->getAngularVelocity().cross(rel));
    }
    return velocity_ + Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::MovePosition(Vec3 p) {
    if (!Finite(p)) return;
    transform().SetPosition(p);
    if (auto* b = BodyOf(*this)) {
        auto* rec = static_cast<PhysicsWorld::Impl::BodyRec*>(b->getUserPointer());
        Quat q = transform().rotation();
        btTransform x = MakeTransform(transform().position() + q * rec->com, q);
        b->setWorldTransform(x);
        b->setInterpolationWorldTransform(x);
        rec->lastPos = transform().position();
        rec->lastRot = q;
    }
}

void Rigidbody::MoveRotation(Quat q) {
    transform().SetRotation(q.Normalized());
    MovePosition(transform().position());
}

void Rigidbody::WakeUp() {
    if (auto* b = BodyOf(*this)) {
        b->setActivationState(DISABLE_DEACTIVATION);
        MovePosition(transform().position());
    }
}

// ---------------------------------------------------------------------------------------------
// Collider

Collider::~Collider() {
    if (handle)
        if (auto* w = scene().FindSystem<PhysicsWorld>()) w->RemoveColliderImpl(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto* rb : t->gameObject().GetComponents<Rigidbody>())
            if (rb->handle) return rb;
    return nullptr;
}

void Collider::OnEnable() { PhysicsOf(scene()).AddCollider(*this); }

void Collider::OnDisable() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->RemoveCollider(*this);
}

}  // namespace cp
