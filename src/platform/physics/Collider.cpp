// Colliders: their Bullet shapes, where they sit (a body's compound or an object of their own),
// and the component's own operations.
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/physics/WorldImpl.h"

namespace cp {

using namespace bullet;

// Builds the Bullet shape with the object's world scale baked in, and gives the collider's scaled
// centre back through offset, since the shape itself is centred on its own origin. The mesh
// buffers belong to the caller because Bullet keeps pointers into them: they must live as long as
// the shape. Returns null for a mesh with bad data or an unknown kind of collider.
std::unique_ptr<btCollisionShape> MakeShape(Collider& c, Vec3& offset, std::unique_ptr<btTriangleIndexVertexArray>& meshData,
                                            std::vector<btScalar>& meshVerts, std::vector<int>& meshIdx) {
    Vec3 s = Abs(c.transform().lossyScale());
    offset = {};
    if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
        const Vec3 centre = b->center;
        offset = {centre.x * s.x, centre.y * s.y, centre.z * s.z};
        // Bullet takes half extents: a size of 2 under a scale of 3 gives 3. A flat box is kept at
        // least 0.001 thick each way, so a size of 0 still makes a shape.
        Vec3 h = Abs(b->size) * 0.5f;
        h = {std::max(h.x * s.x, 1e-3f), std::max(h.y * s.y, 1e-3f), std::max(h.z * s.z, 1e-3f)};
        return std::make_unique<btBoxShape>(ToBt(h));
    }
    if (auto* sp = dynamic_cast<SphereCollider*>(&c)) {
        const Vec3 centre = sp->center;
        offset = {centre.x * s.x, centre.y * s.y, centre.z * s.z};
        // A sphere cannot be stretched, so the largest axis of the scale counts: radius 0.5 under
        // scale (1, 2, 3) gives 1.5.
        float r = std::max(std::fabs(sp->radius) * std::max({s.x, s.y, s.z}), 1e-3f);
        return std::make_unique<btSphereShape>(r);
    }
    if (auto* m = dynamic_cast<MeshCollider*>(&c)) {
        const std::vector<Vec3>& vertices = m->vertices;
        const std::vector<int>& indices = m->indices;
        size_t nv = vertices.size();
        // Indices left over after the last whole triangle are ignored: 7 indices make 2 triangles.
        size_t nt = indices.size() / 3;
        bool valid = nv >= 3 && nt >= 1;
        // Bullet does not check indices itself; one outside the vertices would make it read past
        // the buffer.
        for (size_t i = 0; valid && i < nt * 3; ++i)
            if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= nv) valid = false;
        if (!valid) return nullptr;
        meshVerts.resize(nv * 3);
        for (size_t i = 0; i < nv; ++i) {
            meshVerts[i * 3 + 0] = vertices[i].x * s.x;
            meshVerts[i * 3 + 1] = vertices[i].y * s.y;
            meshVerts[i * 3 + 2] = vertices[i].z * s.z;
        }
        meshIdx.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(nt * 3));
        // Holds raw pointers into meshIdx and meshVerts, so neither may be resized after this
        // while the shape is in use.
        meshData =
            std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(nt), meshIdx.data(), 3 * sizeof(int),
                                                         static_cast<int>(nv), meshVerts.data(), 3 * sizeof(btScalar));
        return std::make_unique<btBvhTriangleMeshShape>(meshData.get(), true);
    }
    return nullptr;
}

// Snapshot of the settings a shape was made from. For a mesh it holds only the counts, so moving a
// vertex leaves the snapshot equal.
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
        p.vertices = m->vertices().size();
        p.indices = m->indices().size();
    }
    return p;
}

// Puts the collider's own object at its transform, the offset turned with the rotation. The pose
// remembered is the transform's, without the offset.
void PhysicsWorld::Impl::PlaceOwnObject(ColRec& c) {
    Transform& t = c.collider->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    c.lastPos = p;
    c.lastRot = q;
    c.object->setWorldTransform(MakeTransform(p + q * c.offset, q));
}

// Gives the collider its home: a solid one under a body becomes a child of that body's compound,
// while scenery and triggers get an object of their own. A trigger under a body still records the
// body, which lets TriggerOverlaps skip the pair of the two.
void PhysicsWorld::Impl::AttachCollider(ColRec& c) {
    ++sceneryEdits;
    Collider& col = *c.collider;
    Rigidbody* rb = col.attachedRigidbody();
    BodyRec* b = rb ? RecOf(*rb) : nullptr;
    c.body = b;
    c.attached = true;
    if (b && !col.isTrigger) {
        b->children.push_back(&c);
        // Kept in sequence order whatever the order of attaching, because ColliderOf reads a child
        // index as a position in this list.
        std::sort(b->children.begin(), b->children.end(), [](const ColRec* x, const ColRec* y) { return x->seq < y->seq; });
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
    // Asleep for good: the world's step walks only its bodies for new bounds.
    c.object->setActivationState(ISLAND_SLEEPING);
    // Added last, once pose and shape are set: Bullet works out the broadphase bounds from them
    // here.
    if (col.isTrigger) world->addCollisionObject(c.object.get(), kGroupTrigger, kGroupDynamic);
    else world->addCollisionObject(c.object.get(), kGroupStatic, kGroupDynamic);
}

// Undoes AttachCollider but keeps the record and its shape, so the collider can be attached again.
// The own object is checked first, as a trigger under a body has both an object and a body.
void PhysicsWorld::Impl::DetachCollider(ColRec& c) {
    ++sceneryEdits;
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

// Moves colliders whose nearest body has changed since they were attached, for instance from
// scenery into a compound. Those already in the right place are left alone.
void PhysicsWorld::Impl::Rehome() {
    for (auto& c : colliders) {
        Rigidbody* rb = c->collider->attachedRigidbody();
        BodyRec* want = rb ? RecOf(*rb) : nullptr;
        if (!c->attached || want != c->body) {
            if (c->attached) DetachCollider(*c);
            AttachCollider(*c);
        }
    }
}

// The user pointer is a BodyRec on a rigid body and a ColRec on other objects, so the type must be
// settled before the cast. An index of -1 or out of range falls back to the body's first collider.
Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) {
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

void PhysicsWorld::Impl::Reshape(ColRec& c) {
    Collider& col = *c.collider;
    // Compared before the snapshot is overwritten below.
    bool triggerChanged = c.params.trigger != col.isTrigger;
    DetachCollider(c);
    c.params = ParamsOf(col);
    c.meshData.reset();
    c.shape = MakeShape(col, c.offset, c.meshData, c.meshVerts, c.meshIdx);
    if (!c.shape) {
        col.log().ErrorOnce("physics.badshape." + col.gameObject().name(),
                            "Collider on '" + col.gameObject().name() + "' has no usable shape; it is ignored.");
        // This destroys the record c refers to, so nothing may touch it afterwards.
        owner.RemoveColliderImpl(col, true);
        return;
    }
    // Only lowers the margin: a shape with a thinner one keeps it.
    c.shape->setMargin(std::min(c.shape->getMargin(), 0.04f));
    AttachCollider(c);
    // A trigger turned solid (or back) ends what it was touching.
    if (triggerChanged) DropPairsOf(col, true);
}

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& m = *impl_;
    // Already in the world: adding twice changes nothing.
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
    // As a trigger, a mesh may sit under a body, since it then gets an object of its own.
    if (dynamic_cast<MeshCollider*>(&c) && c.attachedRigidbody() && !c.isTrigger) {
        c.log().ErrorOnce("physics.meshbody." + c.gameObject().name(),
                          "MeshCollider on '" + c.gameObject().name() + "' is static scenery only; ignored on a body.");
        return;
    }
    rec->shape->setMargin(std::min(rec->shape->getMargin(), 0.04f));
    rec->params = ParamsOf(c);
    rec->impl = &m;
    rec->registration = m.registrations++;
    c.handle = rec.get();
    Impl::ColRec& ref = *rec;
    // The vector holds pointers, so ref and the addresses given to Bullet stay good when it grows.
    m.colliders.push_back(std::move(rec));
    c.transform().AddWatcher(ref);
    m.AttachCollider(ref);
    if (ref.body && ref.body->dirty) m.Rebuild(*ref.body);
}

void PhysicsWorld::RemoveCollider(Collider& c) { RemoveColliderImpl(c, true); }

void PhysicsWorld::RemoveColliderImpl(Collider& c, bool notify) {
    Impl& m = *impl_;
    Impl::ColRec* rec = Impl::RecOf(c);
    if (!rec) return;
    // Read now, because DetachCollider clears it and the body must still be rebuilt without this
    // child.
    Impl::BodyRec* body = rec->body;
    m.DetachCollider(*rec);
    m.Unqueue(*rec);
    c.transform().RemoveWatcher(*rec);
    c.handle = nullptr;
    m.colliders.erase(std::find_if(m.colliders.begin(), m.colliders.end(),
                                   [rec](const std::unique_ptr<Impl::ColRec>& p) { return p.get() == rec; }));
    if (body && body->dirty) m.Rebuild(*body);
    // Comes last: exit handlers run game code, which must find the collider already out of the
    // world.
    m.DropPairsOf(c, notify);
}

// ---------------------------------------------------------------------------------------------
// Collider

Collider::~Collider() {
    // No exits are delivered from here: the derived part of the collider is already gone.
    if (handle)
        if (auto* w = scene().FindSystem<PhysicsWorld>()) w->RemoveColliderImpl(*this, false);
}

// Searches the collider's own object first, then each ancestor. A Rigidbody without a handle is
// passed over and the search goes on upwards.
Rigidbody* Collider::attachedRigidbody() const {
    // Asked for every contact and every wheel on the ground: a walk that allocates nothing.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->handle) return rb;
    return nullptr;
}

void Collider::OnEnable() { PhysicsOf(scene()).AddCollider(*this); }

void Collider::OnDisable() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->RemoveCollider(*this);
}

void Collider::SettingChanged() {
    // Without a record there is nothing to queue: AddCollider reads the current values when the
    // collider is enabled.
    if (auto* rec = PhysicsWorld::Impl::RecOf(*this)) rec->impl->Queue(*rec);
}

}  // namespace cp
