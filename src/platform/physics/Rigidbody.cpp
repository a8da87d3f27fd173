// Bodies: what a Rigidbody becomes in Bullet, and the component's own operations.
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/physics/WheelCollider.h"
#include "platform/physics/WorldImpl.h"

namespace cp {

using namespace bullet;

// Turns Rigidbody components into Bullet bodies and carries the component's own reads and writes
// across. Enabling a component makes a record with its Bullet body, then shape, mass and stored
// velocities; disabling saves the velocities and destroys the record. The component's handle is
// the switch between the two states: while it is set, velocity and mass queries go to Bullet,
// otherwise to the component's own fields or zero. Bullet's origin is the centre of mass, not the
// object's origin, so each pose written to Bullet is shifted by the rotated centre of mass.
btTransform PhysicsWorld::Impl::BodyPoseFromObject(const BodyRec& b) {
    Transform& t = b.rb->transform();
    Quat q = t.rotation();
    return MakeTransform(t.position() + q * b.com, q);
}

// Copies the component's public fields to Bullet, but only when one differs from the values cached
// at the last call. The comparison uses the clamped mass, so a mass of 0 becomes 0.0001 once and
// does not count as a change again. `force` is for a new shape, which changes the inertia though
// no field did.
void PhysicsWorld::Impl::ApplySettings(BodyRec& b, bool force) {
    Rigidbody& rb = *b.rb;
    float mass = std::max(rb.mass, 1e-4f);
    bool changed = force || !b.settingsKnown || mass != b.mass || rb.isKinematic != b.kinematic ||
                   rb.useGravity != b.gravity || rb.linearDamping != b.linDamp || rb.angularDamping != b.angDamp;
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
            // Bullet's empty shape gives no inertia, so a body without colliders borrows that of a
            // 0.5 m sphere: 0.4 * m * 0.25, or 0.1 kg m² for 1 kg.
            btSphereShape probe(0.5f);
            probe.calculateLocalInertia(mass, inertia);
        } else {
            b.compound->calculateLocalInertia(mass, inertia);
        }
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(mass, inertia);
    }
    // Bullet gives a body the world's gravity when it is added unless this flag is set, so without
    // it Link would undo the zero gravity below.
    body.setFlags(rb.useGravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    // Comes after setMassProps because Bullet turns this acceleration into a force with the
    // current mass.
    body.setGravity(rb.useGravity && !rb.isKinematic ? world->getGravity() : btVector3(0, 0, 0));
    // Ours are rates (1/s, v' = -k v); Bullet's are the share lost per second.
    auto share = [](float k) { return std::isfinite(k) && k > 0.0f ? 1.0f - std::exp(-k) : 0.0f; };
    // Bullet scales velocity by (1 - share)^dt, which gives exp(-k * dt). For k = 1 the share is
    // 0.632, and a 0.02 s step keeps 0.98 of the speed.
    body.setDamping(share(rb.linearDamping), share(rb.angularDamping));
    body.updateInertiaTensor();
    body.setActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::Impl::Unlink(BodyRec& b) {
    if (b.inWorld) {
        world->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
}

void PhysicsWorld::Impl::Link(BodyRec& b) {
    if (b.inWorld) return;
    world->addRigidBody(b.body.get(), kGroupDynamic, kGroupStatic | kGroupDynamic | kGroupTrigger);
    b.inWorld = true;
}

// Makes the collision shape anew from the current children and centre of mass. The body leaves the
// world first, so Bullet drops contacts and bounds that belong to the old shape, and returns once
// shape and inertia agree.
void PhysicsWorld::Impl::Rebuild(BodyRec& b) {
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
        // Child places are relative to the centre of mass. A collider centred 2 m ahead of the
        // object, with the centre of mass 0.5 m ahead, sits at 1.5 m.
        Vec3 local = bodyRotInv * (centreWorld - bodyPos) - b.com;
        Quat localRot = bodyRotInv * cr;
        b.compound->addChildShape(MakeTransform(local, localRot), c->shape.get());
    }
    btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                                                 : static_cast<btCollisionShape*>(b.compound.get());
    // One shape sitting on the centre of mass needs no compound (much cheaper contacts).
    if (b.children.size() == 1) {
        const btTransform& only = b.compound->getChildTransform(0);
        // The length is squared, so the limit is a micrometre. The compound is still kept, as
        // ApplySettings takes the inertia from it.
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

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl_;
    if (rb.handle) return;
    auto rec = std::make_unique<Impl::BodyRec>();
    rec->rb = &rb;
    rec->com = rb.centerOfMass();
    rec->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, rec->empty.get());
    rec->body = std::make_unique<btRigidBody>(info);
    // SetCenterOfMass and MovePosition find the record again through this pointer.
    rec->body->setUserPointer(rec.get());
    rec->body->setWorldTransform(m.BodyPoseFromObject(*rec));
    rec->body->setInterpolationWorldTransform(rec->body->getWorldTransform());
    rec->body->setFriction(0.8f);
    rec->lastPos = rb.transform().position();
    rec->lastRot = rb.transform().rotation();
    rb.handle = rec->body.get();
    // Taken before the move empties `rec`; the record itself stays at the same address.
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
    // Must be read before the body is destroyed; AddBody hands these velocities back on the next
    // enable.
    rb.StoreVelocities(FromBt(rec->body->getLinearVelocity()), FromBt(rec->body->getAngularVelocity()));
    // Wheels keep a pointer to their body between steps, so none may go on holding one that is
    // leaving.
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
    // Destroys the record and its Bullet body, so `rec` must not be used after this.
    m.bodies.erase(std::find_if(m.bodies.begin(), m.bodies.end(),
                                [rec](const std::unique_ptr<Impl::BodyRec>& p) { return p.get() == rec; }));
    // While the scene is torn down its components are half gone: leave the colliders detached.
    if (rehome) m.Rehome();
}

// ---------------------------------------------------------------------------------------------
// Rigidbody

namespace {
// Null while the component is out of the world; callers must handle that.
btRigidBody* BodyOf(const Rigidbody& rb) { return static_cast<btRigidBody*>(rb.handle); }
}  // namespace

Rigidbody::~Rigidbody() {
    if (handle)
        if (auto* w = scene().FindSystem<PhysicsWorld>()) w->RemoveBodyImpl(*this, false);
}

void Rigidbody::OnEnable() { PhysicsOf(scene()).AddBody(*this); }

void Rigidbody::OnDisable() {
    // Looks the world up without making one, unlike OnEnable.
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

// Zero makes the wheel solver treat the body as immovable: its wheels spin free and put no force
// on it.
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
        // Rebuild moved the shapes against the origin; moving the origin by the same change keeps
        // the colliders where they were in the world.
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
    // Lever times force: 10 N upwards at 1 m along +x from the centre of mass adds 10 N m about
    // +z.
    pendingTorque += Cross(worldPoint - worldCenterOfMass(), force);
}

void Rigidbody::AddTorque(Vec3 torque) {
    if (Finite(torque)) pendingTorque += torque;
}

// Adds spin cross lever to the linear velocity: at 2 rad/s about +y, a point 1 m along +x gains 2
// m/s along -z. The tyre solver uses this for contact speeds.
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
        // Bullet keeps a second pose for interpolation; left behind, it would still show the place
        // before the teleport.
        b->setInterpolationWorldTransform(x);
        rec->lastPos = transform().position();
        rec->lastRot = q;
        rec->nudged = true;
    }
}

void Rigidbody::MoveRotation(Quat q) {
    transform().SetRotation(q.Normalized());
    // Moving to its own position passes the new rotation to Bullet, and with it the centre of
    // mass, which swings round the object's origin.
    MovePosition(transform().position());
}

void Rigidbody::WakeUp() {
    if (auto* b = BodyOf(*this)) {
        b->setActivationState(DISABLE_DEACTIVATION);
        MovePosition(transform().position());
    }
}
}  // namespace cp
