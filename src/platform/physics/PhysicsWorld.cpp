// The scene's Bullet world and its step: scripts' changes in, the wheels, one Bullet step, poses
// out, then the reports.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/engine/Assert.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WorldImpl.h"

namespace cp {

using namespace bullet;

namespace {

using BodyRecs = std::vector<std::unique_ptr<PhysicsWorld::Impl::BodyRec>>;

// Our bodies in Bullet's array of objects, in that array's order (the order Bullet's own passes
// take them in, which shapes the broadphase tree and the islands).
class WorldBodies {
public:
    explicit WorldBodies(const BodyRecs& bodies) : bodies_(bodies) {}
    const std::vector<btRigidBody*>& InOrder() {
        order_.clear();
        for (const auto& rec : bodies_)
            if (rec->inWorld) order_.push_back(rec->body.get());
        std::sort(order_.begin(), order_.end(), [](const btRigidBody* x, const btRigidBody* y) {
            return x->getWorldArrayIndex() < y->getWorldArrayIndex();
        });
        return order_;
    }

private:
    const BodyRecs& bodies_;
    std::vector<btRigidBody*> order_;
};

// Bullet works out its islands over every object, though scenery never joins one. Ours are the
// same passes over the bodies alone; after objects come, go or move, one full pass of Bullet's
// own leaves the scenery as its passes leave it every step.
class BodiesOnlyIslands final : public btSimulationIslandManager {
public:
    BodiesOnlyIslands(WorldBodies& bodies, const uint64_t& edits) : bodies_(bodies), edits_(edits) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        full_ = world->getNumCollisionObjects() != objects_ || edits_ != seenEdits_;
        objects_ = world->getNumCollisionObjects();
        seenEdits_ = edits_;
        if (full_) return btSimulationIslandManager::updateActivationState(world, dispatcher);
        int index = 0;
        for (btRigidBody* b : bodies_.InOrder()) {
            if (!b->isStaticOrKinematicObject()) b->setIslandTag(index++);
            b->setCompanionId(-1);
            b->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld* world) override {
        if (full_) return btSimulationIslandManager::storeIslandActivationState(world);
        int index = 0;
        for (btRigidBody* b : bodies_.InOrder()) {
            if (b->isStaticOrKinematicObject()) {
                b->setIslandTag(-1);
                b->setCompanionId(-2);
                continue;
            }
            b->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = b->getWorldArrayIndex();
            b->setCompanionId(-1);
            ++index;
        }
    }

private:
    WorldBodies& bodies_;
    const uint64_t& edits_;
    uint64_t seenEdits_ = 0;
    int objects_ = -1;
    bool full_ = true;
};

// Bullet also walks every object each step for new bounds of whatever is awake and for the last
// pose of kinematic bodies. Our scenery and triggers are all asleep (set so as they join) and
// never woken, so those walks, and the islands', go over the bodies alone.
class BodiesOnlyWorld final : public btDiscreteDynamicsWorld {
public:
    BodiesOnlyWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                    const BodyRecs& bodies, const uint64_t& sceneryEdits)
        : btDiscreteDynamicsWorld(d, b, s, c), bodies_(bodies) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(BodiesOnlyIslands), 16)) BodiesOnlyIslands(bodies_, sceneryEdits);
    }

    void updateAabbs() override {
        if (getForceUpdateAllAabbs()) return btDiscreteDynamicsWorld::updateAabbs();
        for (btRigidBody* b : bodies_.InOrder())
            if (b->isActive()) updateSingleAabb(b);
    }

protected:
    void saveKinematicState(btScalar timeStep) override {
        for (btRigidBody* b : bodies_.InOrder())
            if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(timeStep);
    }

private:
    WorldBodies bodies_;
};

constexpr int kPoolSize = 256;

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& w) : owner(w) {
    broadphase = std::make_unique<btDbvtBroadphase>();
    // Bullet's pools are made and cleared with the world; a scene has a few dozen touching pairs
    // at most, so smaller ones do (past them Bullet takes what it needs from the heap).
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPoolSize;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<BodiesOnlyWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(), bodies,
                                              sceneryEdits);
    world->getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Only what moves gets new bounds in a step; we refresh moved scenery ourselves.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(btVector3(0, -9.81f, 0));
}

PhysicsWorld::Impl::~Impl() {
    for (auto& c : colliders)
        if (c->object && c->object->getBroadphaseHandle()) world->removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b->inWorld) world->removeRigidBody(b->body.get());
}

void PhysicsWorld::Impl::SyncIn() {
    ReshapeChanged();
    for (auto& b : bodies)
        if (b->dirty) Rebuild(*b);
    // Bodies are few: their settings and poses are compared, not watched.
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
            if (!rb.isKinematic) b.nudged = true;
        }
    }
    PlaceChanged(false);
    for (ColRec* c : changes)
        if (c) c->queued = false;
    changes.clear();
}

void PhysicsWorld::Impl::Queue(ColRec& c) {
    if (c.queued) return;
    c.queued = true;
    changes.push_back(&c);
}

void PhysicsWorld::Impl::Unqueue(ColRec& c) {
    if (!c.queued) return;
    c.queued = false;
    std::replace(changes.begin(), changes.end(), &c, static_cast<ColRec*>(nullptr));
}

namespace {
// The changes in the order the colliders joined the world, as a walk of all of them would meet
// them: Bullet hears of them in the same order whatever order they were told in.
void InJoiningOrder(std::vector<PhysicsWorld::Impl::ColRec*>& list) {
    std::erase(list, nullptr);
    std::sort(list.begin(), list.end(), [](const PhysicsWorld::Impl::ColRec* a, const PhysicsWorld::Impl::ColRec* b) {
        return a->registration < b->registration;
    });
}
}  // namespace

void PhysicsWorld::Impl::ReshapeChanged() {
    InJoiningOrder(changes);
    // By index: a collider whose new shape is unusable leaves the world and its slot is emptied.
    for (size_t i = 0; i < changes.size(); ++i) {
        ColRec* c = changes[i];
        if (c && !(ParamsOf(*c->collider) == c->params)) Reshape(*c);
    }
}

void PhysicsWorld::Impl::PlaceChanged(bool riding) {
    InJoiningOrder(changes);
    for (ColRec* cp : changes) {
        ColRec& c = *cp;
        if (!c.object || (riding && !c.body)) continue;
        Transform& t = c.collider->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (!(p == c.lastPos) || !(q == c.lastRot)) {
            PlaceOwnObject(c);
            world->updateSingleAabb(c.object.get());
            if (!c.body) ++sceneryEdits;
        }
    }
}

void PhysicsWorld::Impl::ApplyPendingForces() {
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

void PhysicsWorld::Impl::SyncOut() {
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
    PlaceChanged(true);
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(Scene& s) : SceneSystem(s), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (none should) must not reach back into it.
    for (auto& c : impl_->colliders) {
        c->collider->handle = nullptr;
        c->collider->transform().RemoveWatcher(*c);
    }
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

// A car standing still on its wheels costs a full solve every step for forces that only hold it
// where it is. After `kRestSteps` quiet steps it is held still instead: no tyre solve, no cast,
// no gravity, no speed, until anything about it changes (a command to a wheel, a push, a script
// placing it, the scenery under it). Then it is solved again from where it stands.
namespace {
constexpr int kRestSteps = 25;
constexpr float kRestSpeed = 0.005f;  // m/s
constexpr float kRestSpin = 0.01f;    // rad/s
// Drive too weak to move a car (engine braking fades to this as the car stops).
constexpr float kRestTorque = 1.0f;  // N m
}  // namespace

bool PhysicsWorld::Impl::Touching(const BodyRec& b) const {
    for (const ContactInfo& c : scratch.contactsNow)
        if (BodyOf(*c.pair.ca) == b.rb || BodyOf(*c.pair.cb) == b.rb) return true;
    return false;
}

bool PhysicsWorld::Impl::StaysAtRest(BodyRec& b, const std::vector<WheelCollider*>& all) {
    const Rigidbody& rb = *b.rb;
    const bool nudged = b.nudged;
    b.nudged = false;
    size_t n = 0;
    bool held = true;
    for (WheelCollider* w : all)
        if (w->attachedRigidbody() == &rb) {
            ++n;
            held = w->SettingHeld() && std::fabs(w->motorTorque) <= kRestTorque && held;
        }
    return held && n == b.restWheels && !nudged && b.inWorld && !rb.isKinematic && rb.useGravity &&
           sceneryEdits == b.restEdits && rb.pendingForce == Vec3{} && rb.pendingTorque == Vec3{} &&
           b.body->getLinearVelocity().isZero() && b.body->getAngularVelocity().isZero() && b.body->getGravity().isZero();
}

void PhysicsWorld::Impl::EndRest(BodyRec& b) {
    b.resting = false;
    b.quietSteps = 0;
    b.body->setGravity(b.rb->useGravity && !b.rb->isKinematic ? world->getGravity() : btVector3(0, 0, 0));
}

// After the body's solve: one more quiet step, or back to none; at `kRestSteps` it comes to rest
// with this step's wheel forces as its last.
void PhysicsWorld::Impl::CountQuiet(BodyRec& b, const std::vector<WheelCollider*>& group) {
    Rigidbody& rb = *b.rb;
    bool quiet = !b.nudged && !rb.isKinematic && rb.useGravity && sceneryEdits == b.restEdits;
    b.nudged = false;
    b.restEdits = sceneryEdits;
    for (WheelCollider* w : group)
        quiet = w->SettingHeld() && w->onScenery() && std::fabs(w->motorTorque) <= kRestTorque && quiet;
    quiet = quiet && b.body->getLinearVelocity().length() < kRestSpeed &&
            b.body->getAngularVelocity().length() < kRestSpin && !Touching(b);
    b.quietSteps = quiet ? b.quietSteps + 1 : 0;
    if (b.quietSteps < kRestSteps) return;
    b.resting = true;
    b.restWheels = group.size();
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->setGravity(btVector3(0, 0, 0));
    rb.pendingForce = {};
    rb.pendingTorque = {};
}

void PhysicsWorld::SimulateWheels(float dt) {
    Impl& m = *impl_;
    if (m.wheels.empty()) return;
    for (auto& b : m.bodies)
        if (b->resting && !m.StaysAtRest(*b, m.wheels)) m.EndRest(*b);
    // The suspensions' rays, a car's wheels cast together: they lie within its length of one another.
    std::vector<WheelCollider*>& cast = m.wheelCast;
    std::vector<Ray>& rays = m.wheelRays;
    cast.clear();
    rays.clear();
    for (WheelCollider* w : m.wheels) {
        if (const Rigidbody* rb = w->attachedRigidbody(); rb && rb->handle && m.RecOf(*rb)->resting) continue;
        Ray ray;
        if (w->SuspensionRay(ray)) {
            cast.push_back(w);
            rays.push_back(ray);
        }
    }
    m.wheelHits.resize(rays.size());
    for (size_t i = 0; i < cast.size();) {
        const Rigidbody* body = cast[i]->attachedRigidbody();
        size_t end = i + 1;
        while (end < cast.size() && end - i < kMaxRays && cast[end]->attachedRigidbody() == body) ++end;
        const std::span<RaycastHit> hits = std::span(m.wheelHits).subspan(i, end - i);
        const uint32_t met = Raycasts(std::span(rays).subspan(i, end - i), hits, body);
        for (size_t k = i; k < end; ++k) cast[k]->TakeSuspensionHit(met & (1u << (k - i)) ? &hits[k - i] : nullptr);
        i = end;
    }
    // Wheels grouped by body, in registration order of the bodies and of the wheels.
    std::vector<WheelCollider*>& group = m.wheelGroup;
    Vec3 g = gravity();
    for (auto& b : m.bodies) {
        if (b->resting) continue;
        group.clear();
        for (WheelCollider* w : m.wheels)
            if (w->attachedRigidbody() == b->rb) group.push_back(w);
        if (group.empty()) continue;
        WheelCollider::SolveBody(*b->rb, group.data(), static_cast<int>(group.size()), dt, g);
        m.CountQuiet(*b, group);
    }
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->world->setGravity(ToBt(g));
    for (auto& b : impl_->bodies) impl_->ApplySettings(*b, true);
}

namespace {

// Closest hit of the ray so far, with the child index of a compound.
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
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

// Where the segment from `a` (outside) to `b`, in box space, enters a box of half extents `h`:
// the fraction along it and the face's normal. False when it misses.
bool EntersBox(const btVector3& a, const btVector3& b, const btVector3& h, btScalar& fraction, btVector3& normal) {
    const btVector3 d = b - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// The ray `from` to `to` against an object the filter lets through. A box is met exactly by its
// faces (`inv` is its inverse pose, `h` its half extents); a ray starting inside one, and every
// other shape (`inv` null), goes to Bullet's own test.
void Meet(const btVector3& from, const btVector3& to, ClosestHit& result, btCollisionObject* o, const btTransform* inv,
          const btVector3& h) {
    const btTransform& x = o->getWorldTransform();
    if (inv) {
        const btVector3 a = *inv * from;
        const bool inside = btFabs(a.x()) <= h.x() && btFabs(a.y()) <= h.y() && btFabs(a.z()) <= h.z();
        if (!inside) {
            btScalar f;
            btVector3 n;
            if (EntersBox(a, *inv * to, h, f, n) && f < result.m_closestHitFraction) {
                btCollisionWorld::LocalRayResult r(o, nullptr, x.getBasis() * n, f);
                result.addSingleResult(r, true);
            }
            return;
        }
    }
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), o, o->getCollisionShape(), x, result);
}

// What the broadphase's test of a box against a ray takes: its direction's inverse and signs,
// and its length.
struct Slab {
    btVector3 inverse;
    unsigned signs[3];
    btScalar length;
    Slab(const btVector3& from, const btVector3& to) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            signs[i] = inverse[i] < 0;
        }
        length = dir.dot(to - from);
    }
};

// The broadphase's candidates for one ray.
struct RayCandidates : btBroadphaseRayCallback {
    btVector3 from, to;
    ClosestHit& result;
    RayCandidates(const btVector3& a, const btVector3& b, ClosestHit& r) : from(a), to(b), result(r) {
        const Slab slab(from, to);
        m_rayDirectionInverse = slab.inverse;
        for (int i = 0; i < 3; ++i) m_signs[i] = slab.signs[i];
        m_lambda_max = slab.length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btTransform inv = o->getWorldTransform().inverse();
            Meet(from, to, result, o, &inv, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        } else {
            Meet(from, to, result, o, nullptr, btVector3(0, 0, 0));
        }
        return true;
    }
};

}  // namespace

namespace {

// A ray as Raycast takes it: the segment Bullet tests and the filters of the closest hit.
struct RaySetup {
    float maxDistance;  // set with the rest by SetUp (a bundle's array of them is not cleared)
    btVector3 from, to;
};

bool SetUp(Vec3 origin, Vec3 direction, float maxDistance, RaySetup& r) {
    const Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0.0f || !(maxDistance > 0.0f) || !Finite(origin)) return false;
    r.maxDistance = std::min(maxDistance, 1e6f);
    r.from = ToBt(origin);
    r.to = ToBt(origin + dir * r.maxDistance);
    return true;
}

void Filter(ClosestHit& cb, const Rigidbody* ignore) {
    cb.skip = ignore && ignore->handle ? static_cast<btRigidBody*>(ignore->handle) : nullptr;
    // Rays look like a body to the filters, so static scenery answers them.
    cb.m_collisionFilterGroup = kGroupDynamic;
    cb.m_collisionFilterMask = kGroupStatic | kGroupDynamic;
}

void Answer(const ClosestHit& cb, float maxDistance, RaycastHit& hit) {
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).Normalized();
    hit.distance = cb.m_closestHitFraction * maxDistance;
    bool compound = cb.m_collisionObject->getCollisionShape()->isCompound();
    hit.collider = PhysicsWorld::Impl::ColliderOf(cb.m_collisionObject, compound ? cb.childIndex : -1);
    if (btRigidBody::upcast(cb.m_collisionObject))
        hit.rigidbody = static_cast<const PhysicsWorld::Impl::BodyRec*>(cb.m_collisionObject->getUserPointer())->rb;
}

// The broadphase's test of a volume against one box, its three axes at once where SSE2 is there:
// the same answer as Intersect, a NaN included (a comparison with one fails either way).
class BoxTest {
public:
#if defined(__SSE2__)
    explicit BoxTest(const btDbvtVolume& box) : lo_(_mm_loadu_ps(box.Mins())), hi_(_mm_loadu_ps(box.Maxs())) {}
    bool Meets(const btDbvtVolume& v) const {
        const __m128 ok = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(v.Mins()), hi_), _mm_cmple_ps(lo_, _mm_loadu_ps(v.Maxs())));
        return (_mm_movemask_ps(ok) & 7) == 7;
    }

private:
    __m128 lo_, hi_;
#else
    explicit BoxTest(const btDbvtVolume& box) : box_(box) {}
    bool Meets(const btDbvtVolume& v) const { return Intersect(v, box_); }

private:
    btDbvtVolume box_;
#endif
};

// Widens the box lo..hi to take in p: setMin and setMax, four lanes at once where SSE2 is there
// (the same answer, NaN included: a lane keeps its value when either side is NaN, as there).
void Widen(btVector3& lo, btVector3& hi, const btVector3& p) {
#if defined(__SSE2__)
    const __m128 v = _mm_loadu_ps(p);
    _mm_storeu_ps(lo, _mm_min_ps(v, _mm_loadu_ps(lo)));
    _mm_storeu_ps(hi, _mm_max_ps(v, _mm_loadu_ps(hi)));
#else
    lo.setMin(p);
    hi.setMax(p);
#endif
}

// The broadphase's leaves in a box, in the order its own look-up (aabbTest) finds them: its two
// trees in turn, each depth first, the second child first; walked here without its callbacks.
void LeavesInBox(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi,
                 std::vector<const btDbvtNode*>& stack, std::vector<const btDbvtProxy*>& out) {
    const BoxTest box(btDbvtVolume::FromMM(lo, hi));
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root || !box.Meets(tree.m_root->volume)) continue;
        // Down the second child that meets the box, else the first; the first waits on the stack
        // only when both do (most nodes visited have one child or none in the box).
        stack.clear();
        const btDbvtNode* n = tree.m_root;
        for (;;) {
            if (n->isinternal()) {
                const btDbvtNode* first = n->childs[0];
                const btDbvtNode* second = n->childs[1];
                const bool inFirst = box.Meets(first->volume);
                if (box.Meets(second->volume)) {
                    if (inFirst) stack.push_back(first);
                    n = second;
                    continue;
                }
                if (inFirst) {
                    n = first;
                    continue;
                }
            } else {
                out.push_back(static_cast<const btDbvtProxy*>(n->data));
            }
            if (stack.empty()) break;
            n = stack.back();
            stack.pop_back();
        }
    }
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, const Rigidbody* ignore) const {
    hit = RaycastHit{};
    RaySetup r;
    if (!SetUp(origin, direction, maxDistance, r)) return false;
    ClosestHit cb(r.from, r.to);
    Filter(cb, ignore);
    RayCandidates candidates(r.from, r.to, cb);
    impl_->broadphase->rayTest(r.from, r.to, candidates);
    if (!cb.hasHit()) return false;
    Answer(cb, r.maxDistance, hit);
    return true;
}

uint32_t PhysicsWorld::Raycasts(std::span<const Ray> rays, std::span<RaycastHit> hits, const Rigidbody* ignore) const {
    RayArea none;
    return Raycasts(rays, hits, ignore, none);
}

uint32_t PhysicsWorld::Raycasts(std::span<const Ray> rays, std::span<RaycastHit> hits, const Rigidbody* ignore,
                                RayArea& area) const {
    CP_ASSERT(rays.size() <= kMaxRays && hits.size() == rays.size());
    std::array<RaySetup, kMaxRays> setups;
    uint32_t valid = 0;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (size_t i = 0; i < rays.size(); ++i) {
        hits[i] = RaycastHit{};
        if (!SetUp(rays[i].origin, rays[i].direction, rays[i].maxDistance, setups[i])) continue;
        valid |= 1u << i;
        Widen(lo, hi, setups[i].from);
        Widen(lo, hi, setups[i].to);
    }
    if (!valid) return 0;
    // A little more than the rays' own box, so no rounding leaves out a leaf a ray would meet.
    const btVector3 pad(0.01f, 0.01f, 0.01f);
    std::vector<const btDbvtProxy*>& leaves = impl_->rayLeaves;
    leaves.clear();
    const btVector3 boxLo = lo - pad, boxHi = hi + pad;
    auto within = [](const btVector3& a, const btVector3& b) { return a.x() <= b.x() && a.y() <= b.y() && a.z() <= b.z(); };
    const bool inside = area.kept && area.ignore == ignore && within(ToBt(area.lo), boxLo) && within(boxHi, ToBt(area.hi));
    if (inside) {
        // A leaf the broadphase would find in this box is one it found in the kept, larger box,
        // met by this box: the same leaves, in the same order as a look-up of its own.
        const BoxTest box(btDbvtVolume::FromMM(boxLo, boxHi));
        for (const void* p : area.leaves) {
            auto* leaf = static_cast<const btDbvtProxy*>(p);
            if (box.Meets(leaf->leaf->volume)) leaves.push_back(leaf);
        }
    } else {
        // A look-up kept for later bundles reaches the area's margin further round this one.
        const bool keep = !area.kept;
        const btScalar margin = keep ? std::max(btScalar(area.margin), btScalar(0)) : btScalar(0);
        const btVector3 lookLo = boxLo - btVector3(margin, margin, margin);
        const btVector3 lookHi = boxHi + btVector3(margin, margin, margin);
        LeavesInBox(static_cast<const btDbvtBroadphase&>(*impl_->broadphase), lookLo, lookHi, impl_->treeStack, leaves);
        // Every ray of the bundle has the same filter: what it turns away (the caster's own body,
        // triggers) is dropped once here instead of being met by each ray.
        ClosestHit filter(lo, hi);
        Filter(filter, ignore);
        std::erase_if(leaves, [&](const btDbvtProxy* leaf) {
            auto* o = static_cast<btCollisionObject*>(leaf->m_clientObject);
            return !filter.needsCollision(o->getBroadphaseHandle());
        });
        if (keep) {
            area.kept = true;
            area.lo = FromBt(lookLo);
            area.hi = FromBt(lookHi);
            area.ignore = ignore;
            area.leaves.assign(leaves.begin(), leaves.end());
        }
        if (margin > 0) {
            // This bundle's own leaves, as a look-up of its own box finds them.
            const BoxTest box(btDbvtVolume::FromMM(boxLo, boxHi));
            std::erase_if(leaves, [&](const btDbvtProxy* leaf) { return !box.Meets(leaf->leaf->volume); });
        }
    }
    if (leaves.empty()) return 0;  // nothing stands round the rays: none of them meets anything
    std::vector<Impl::BundleLeaf>& bundle = impl_->bundleLeaves;
    bundle.resize(leaves.size());
    for (size_t k = 0; k < leaves.size(); ++k) {
        Impl::BundleLeaf& b = bundle[k];
        b.proxy = leaves[k];
        b.bounds[0] = leaves[k]->leaf->volume.Mins();
        b.bounds[1] = leaves[k]->leaf->volume.Maxs();
        b.ready = false;
    }
    uint32_t found = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        if (!(valid & (1u << i))) continue;
        const RaySetup& r = setups[i];
        // The ray's own box, padded far past the rounding of the broadphase's test below: a leaf
        // outside it is one that test turns away, so it is passed over before that test is set up.
        btVector3 rayLo = r.from, rayHi = r.from;
        Widen(rayLo, rayHi, r.to);
        const btScalar reach = std::max({btFabs(rayLo.x()), btFabs(rayLo.y()), btFabs(rayLo.z()), btFabs(rayHi.x()),
                                         btFabs(rayHi.y()), btFabs(rayHi.z())});
        const btScalar slack = btScalar(0.01) + btScalar(1e-5) * reach;
        rayLo -= btVector3(slack, slack, slack);
        rayHi += btVector3(slack, slack, slack);
        ClosestHit cb(r.from, r.to);
        Filter(cb, ignore);
        std::optional<Slab> slab;
        for (Impl::BundleLeaf& b : bundle) {
            if (!within(b.bounds[0], rayHi) || !within(rayLo, b.bounds[1])) continue;
            if (!slab) slab.emplace(r.from, r.to);
            // The broadphase's own test of a leaf against the ray.
            btScalar tmin = 1, lambdaMin = 0;
            if (!btRayAabb2(r.from, slab->inverse, slab->signs, b.bounds, tmin, lambdaMin, slab->length)) continue;
            if (cb.m_closestHitFraction == 0) break;
            // The bundle's filter let the leaf through: what is left of RayCandidates::process.
            auto* o = static_cast<btCollisionObject*>(b.proxy->m_clientObject);
            if (!b.ready) {
                b.ready = true;
                const btCollisionShape* shape = o->getCollisionShape();
                b.box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
                if (b.box) {
                    b.inv = o->getWorldTransform().inverse();
                    b.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
                }
            }
            Meet(r.from, r.to, cb, o, b.box ? &b.inv : nullptr, b.half);
        }
        if (!cb.hasHit()) continue;
        Answer(cb, r.maxDistance, hits[i]);
        found |= 1u << i;
    }
    return found;
}

void PhysicsWorld::AddWheel(WheelCollider& w) {
    auto& ws = impl_->wheels;
    if (std::find(ws.begin(), ws.end(), &w) == ws.end()) ws.push_back(&w);
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    auto& ws = impl_->wheels;
    ws.erase(std::remove(ws.begin(), ws.end(), &w), ws.end());
}
}  // namespace cp
