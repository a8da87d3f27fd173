// Trigger and collision reports: what touched in the last step, compared with the step before,
// delivered in scene order to both sides.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/HookGuard.h"
#include "platform/physics/WorldImpl.h"

namespace cp {

using namespace bullet;

const std::string& Collision::tag() const {
    static const std::string kNone;
    return gameObject ? gameObject->tag() : kNone;
}

namespace {

void DeliverTriggerTo(GameObject& g, Collider& other, int kind) {
    if (g.destroyed() || !g.activeInHierarchy()) return;
    // Copy: a handler may add components.
    std::vector<Component*> comps;
    for (auto& c : g.components()) comps.push_back(c.get());
    for (Component* c : comps) {
        if (!c->isActiveAndEnabled()) continue;
        // A failing handler must not stop the step or the other handlers.
        if (kind == 0) GuardHook(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
        else if (kind == 1) GuardHook(*c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
        else GuardHook(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
    }
}

// To the collider's object and, when different, its body's object.
void DeliverTrigger(Collider& self, Collider& other, int kind) {
    GameObject& g = self.gameObject();
    DeliverTriggerTo(g, other, kind);
    if (Rigidbody* rb = self.attachedRigidbody())
        if (&rb->gameObject() != &g) DeliverTriggerTo(rb->gameObject(), other, kind);
}

void DeliverCollisionTo(GameObject& g, const Collision& c) {
    if (g.destroyed() || !g.activeInHierarchy()) return;
    std::vector<Component*> comps;
    for (auto& k : g.components()) comps.push_back(k.get());
    for (Component* k : comps) {
        if (!k->isActiveAndEnabled()) continue;
        GuardHook(*k, "OnCollisionEnter", [&] { k->OnCollisionEnter(c); });
    }
}

void DeliverCollision(Collider& self, const Collision& c) {
    GameObject& g = self.gameObject();
    DeliverCollisionTo(g, c);
    if (Rigidbody* rb = self.attachedRigidbody())
        if (&rb->gameObject() != &g) DeliverCollisionTo(rb->gameObject(), c);
}

}  // namespace

Vec3 PhysicsWorld::Impl::VelocityAt(const Collider& c, Vec3 p) const {
    Rigidbody* rb = c.attachedRigidbody();
    BodyRec* b = rb ? RecOf(*rb) : nullptr;
    if (!b || rb->isKinematic) return {};
    btRigidBody& body = *b->body;
    Vec3 r = p - FromBt(body.getCenterOfMassPosition());
    return b->preStepVelocity + Cross(FromBt(body.getAngularVelocity()), r);
}

// Cached contact points of a trigger linger after the other side has left, so every trigger
// whose bounds meet a body's is tested afresh, at the poses after the step.
void PhysicsWorld::Impl::TriggerOverlaps(std::vector<Pair>& out) {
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

void PhysicsWorld::Impl::TouchingContacts(std::vector<ContactInfo>& out) {
    out.clear();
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
        if (c0->isTrigger || c1->isTrigger) continue;  // triggers are tested apart
        // Keyed with the lower sequence first.
        Pair key = Order(*c0) < Order(*c1) ? Pair{Order(*c0), Order(*c1), c0, c1} : Pair{Order(*c1), Order(*c0), c1, c0};
        bool going = std::binary_search(contactPairs.begin(), contactPairs.end(), ContactState{key, 0},
                                        [](const ContactState& x, const ContactState& y) { return x.pair < y.pair; });
        if (pt.getDistance() > (going ? m->getContactBreakingThreshold() : 0.0f)) continue;
        Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);  // points from B towards A
        Vec3 p = FromBt(pt.getPositionWorldOnB());
        out.push_back({key, p, key.ca == c0 ? normalOnB : -normalOnB, out.size()});
    }
    // Plain sorts with full keys: as stable as a stable sort, without its scratch buffer.
    std::sort(out.begin(), out.end(), [](const ContactInfo& x, const ContactInfo& y) {
        return x.pair == y.pair ? x.found < y.found : x.pair < y.pair;
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const ContactInfo& x, const ContactInfo& y) { return x.pair == y.pair; }),
              out.end());
}

void PhysicsWorld::Impl::TriggerEvents(std::vector<TriggerEvent>& events) {
    std::vector<Pair>& now = scratch.triggersNow;
    now.clear();
    TriggerOverlaps(now);
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    // Exits of pairs gone, enters of new ones, stays of the rest.
    events.clear();
    for (const Pair& p : triggerPairs)
        if (!std::binary_search(now.begin(), now.end(), p)) events.push_back({p, 2});
    for (const Pair& p : now) events.push_back({p, std::binary_search(triggerPairs.begin(), triggerPairs.end(), p) ? 1 : 0});
    // Enters, then stays, then exits: a collider leaving a volume another one still fills
    // leaves it reading empty until the next step's stay.
    std::sort(events.begin(), events.end(), [](const TriggerEvent& x, const TriggerEvent& y) {
        return x.kind != y.kind ? x.kind < y.kind : x.pair < y.pair;
    });
    triggerPairs.swap(now);
}

bool PhysicsWorld::Impl::StillClose(const Pair& p) {
    auto objectOf = [](const Collider& c) -> const btCollisionObject* {
        const ColRec* rec = RecOf(c);
        if (!rec) return nullptr;
        if (rec->object) return rec->object.get();
        return rec->body ? rec->body->body.get() : nullptr;
    };
    const btCollisionObject* a = objectOf(*p.ca);
    const btCollisionObject* b = objectOf(*p.cb);
    if (!a || !b) return false;
    struct Near : btCollisionWorld::ContactResultCallback {
        bool near = false;
        btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (pt.getDistance() < m_closestDistanceThreshold) near = true;
            return 0;
        }
    } cb;
    cb.m_closestDistanceThreshold = kReboundGap;
    world->contactPairTest(const_cast<btCollisionObject*>(a), const_cast<btCollisionObject*>(b), cb);
    return cb.near;
}

// Bullet may drop a pair's points for a step while two bodies stay pressed together, and a car
// that meets a wall slowly bounces off it by a few centimetres and touches again: a contact ends
// only after a few steps without points, and, within a second, once the two are apart by more
// than a bounce. So neither is a new hit; backing off and driving in again is.
void PhysicsWorld::Impl::NewContacts(const std::vector<ContactInfo>& now, std::vector<ContactInfo>& enters) {
    enters.clear();
    std::vector<ContactState>& next = scratch.nextContacts;
    next.clear();
    next.reserve(now.size() + contactPairs.size());
    auto goesOn = [&](const ContactState& c) {
        const long apart = owner.steps_ - c.lastSeen;
        if (apart < kContactGraceSteps) return true;
        return apart < kReboundSteps && StillClose(c.pair);
    };
    auto old = contactPairs.begin();
    for (const ContactInfo& c : now) {
        while (old != contactPairs.end() && old->pair < c.pair) {
            if (goesOn(*old)) next.push_back(*old);
            ++old;
        }
        if (old != contactPairs.end() && old->pair == c.pair) ++old;
        else enters.push_back(c);
        next.push_back({c.pair, owner.steps_});
    }
    for (; old != contactPairs.end(); ++old)
        if (goesOn(*old)) next.push_back(*old);
    contactPairs.swap(next);
}

void PhysicsWorld::Impl::Report() {
    Scratch& sc = scratch;
    TouchingContacts(sc.contactsNow);
    TriggerEvents(sc.events);
    NewContacts(sc.contactsNow, sc.enters);

    for (const TriggerEvent& e : sc.events) {
        // A handler may have switched either side off (its exit was delivered then).
        if (!e.pair.ca->handle || !e.pair.cb->handle) continue;
        if (e.kind != 2 && !std::binary_search(triggerPairs.begin(), triggerPairs.end(), e.pair)) continue;
        // The trigger's side hears of the other collider, then the other side of the trigger.
        DeliverTrigger(*e.pair.ca, *e.pair.cb, e.kind);
        if (e.pair.ca->handle && e.pair.cb->handle) DeliverTrigger(*e.pair.cb, *e.pair.ca, e.kind);
    }
    for (const ContactInfo& e : sc.enters) {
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

void PhysicsWorld::ContactsOf(const Rigidbody& rb, std::vector<BodyContact>& out) const {
    out.clear();
    for (const Impl::ContactInfo& c : impl_->scratch.contactsNow) {
        if (Impl::BodyOf(*c.pair.ca) == &rb) out.push_back({c.point, c.normalOnA, c.pair.cb, Impl::BodyOf(*c.pair.cb)});
        else if (Impl::BodyOf(*c.pair.cb) == &rb)
            out.push_back({c.point, -c.normalOnA, c.pair.ca, Impl::BodyOf(*c.pair.ca)});
    }
}

void PhysicsWorld::Impl::DropPairsOf(Collider& c, bool notify) {
    std::vector<Pair> ended;
    for (const Pair& p : triggerPairs)
        if (p.ca == &c || p.cb == &c) ended.push_back(p);
    triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(),
                                      [&](const Pair& p) { return p.ca == &c || p.cb == &c; }),
                       triggerPairs.end());
    contactPairs.erase(std::remove_if(contactPairs.begin(), contactPairs.end(),
                                      [&](const ContactState& p) { return p.pair.ca == &c || p.pair.cb == &c; }),
                       contactPairs.end());
    // The last step's touching list is read until the next step (ContactsOf).
    std::erase_if(scratch.contactsNow, [&](const ContactInfo& p) { return p.pair.ca == &c || p.pair.cb == &c; });
    if (!notify) return;
    for (const Pair& p : ended) {
        DeliverTrigger(*p.ca, *p.cb, 2);
        DeliverTrigger(*p.cb, *p.ca, 2);
    }
}
}  // namespace cp
