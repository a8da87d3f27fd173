/*
 * Keeps each object's pose relative to its parent and works out the world pose only when it is
 * asked for. Setters store local values and call MarkDirty, which flags the object and its
 * descendants and tells the watchers; getters go through UpdateWorld, which brings the parents up
 * to date first. World-space setters convert into the parent's space before storing. The drawn
 * pose is laid over the world pose on reading and changes none of these values.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace cp {

static Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
static Vec3 Div(Vec3 a, Vec3 b) {
    // An axis the parent scales to 0 cannot be undone; it gives 0 instead of an infinity that
    // would spread through the pose.
    auto d = [](float x, float y) { return y != 0 ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        // Normalised so that rounding does not build up down a deep hierarchy.
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        worldScale_ = Mul(parent_->worldScale_, localScale_);
        // The local position is scaled, turned, then shifted. Under an unturned parent at (10, 0,
        // 0) with scale 2, local (1, 0, 0) lands at (12, 0, 0).
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Mul(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

void Transform::MarkDirty() {
    // A dirty transform only has dirty descendants: recomputing a child recomputes its parent first.
    if (dirty_) return;
    dirty_ = true;
    for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->TransformChanged();
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::AddWatcher(TransformWatcher& w) {
    UpdateWorld();
    // The watcher carries the link itself, so it can be in one transform's list at a time and must
    // be removed before it is destroyed.
    w.nextWatcher_ = watchers_;
    watchers_ = &w;
}

void Transform::RemoveWatcher(TransformWatcher& w) {
    // p points at the link that leads to the entry, the head or a predecessor's, so the first
    // watcher needs no case of its own.
    for (TransformWatcher** p = &watchers_; *p; p = &(*p)->nextWatcher_)
        if (*p == &w) {
            *p = w.nextWatcher_;
            w.nextWatcher_ = nullptr;
            return;
        }
}

Vec3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}
Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(Vec3 p) {
    if (parent_) {
        // The steps of UpdateWorld undone in reverse: shift, turn, scale. Under an unturned parent
        // at (10, 0, 0) with scale 2, world (12, 0, 0) becomes local (1, 0, 0).
        localPosition_ = Div(parent_->rotation().Inverse() * (p - parent_->position()), parent_->lossyScale());
    } else {
        localPosition_ = p;
    }
    MarkDirty();
}

void Transform::SetRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized();
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    // SetPosition then SetRotation, with the parent's turn looked up once.
    if (parent_) {
        const Quat back = parent_->rotation().Inverse();
        localPosition_ = Div(back * (p - parent_->position()), parent_->lossyScale());
        localRotation_ = (back * q).Normalized();
    } else {
        localPosition_ = p;
        localRotation_ = q.Normalized();
    }
    MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::GetDrawnPose(Vec3& position, Quat& rotation) const {
    UpdateWorld();
    position = worldPosition_;
    rotation = worldRotation_;
    for (const Transform* t = this; t; t = t->parent_)
        if (t->hasDrawOffset_) {
            // The offset is a world-space move, so it applies to this object's world pose as it
            // is, even when an ancestor holds it.
            position = t->drawTurn_ * position + t->drawShift_;
            rotation = (t->drawTurn_ * rotation).Normalized();
            return;
        }
}

Vec3 Transform::drawnPosition() const {
    Vec3 p;
    Quat q;
    GetDrawnPose(p, q);
    return p;
}

void Transform::SetDrawOffset(Vec3 shift, Quat turn) {
    // MarkDirty is not called: the world values stay valid and watchers hear nothing of a change
    // in drawing.
    hasDrawOffset_ = true;
    drawShift_ = shift;
    drawTurn_ = turn.Normalized();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * Mul(worldScale_, local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    UpdateWorld();
    return Div(worldRotation_.Inverse() * (world - worldPosition_), worldScale_);
}

// The new turn is multiplied on the right, so it goes about the object's own axes; RotateWorld
// multiplies on the left.
void Transform::Rotate(Vec3 eulerDeg) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDeg)); }

void Transform::RotateWorld(Vec3 axis, float degrees) { SetRotation(Quat::AngleAxis(degrees, axis) * rotation()); }

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    Vec3 p = position();
    // The arm from the point to the object is turned: (1, 0, 0) goes to (-1, 0, 0) after 180
    // degrees about the y axis through the origin.
    SetPosition(point + q * (p - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 d = worldPoint - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
    // alone.
    if (d.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

void Transform::DetachFromParentList() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // The remaining siblings keep their order. World values are not marked dirty here; SetParent
    // does that once the new link is in place.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // would make a cycle
    // Read before the link changes, since they are computed through the old parent. Reading also
    // clears the dirty flag, so MarkDirty below reaches the watchers.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_->activeInHierarchy();
    DetachFromParentList();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localRotation_ = (parent_->rotation().Inverse() * wr).Normalized();
            localPosition_ = Div(parent_->rotation().Inverse() * (wp - parent_->position()), parent_->lossyScale());
            // A world scale of 6 under a parent scaled by 2 becomes a local 3.
            localScale_ = Div(ws, parent_->lossyScale());
        } else {
            localRotation_ = wr;
            localPosition_ = wp;
            localScale_ = ws;
        }
    }
    MarkDirty();
    owner_->OnHierarchyActiveMaybeChanged(wasActive);
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

// An object without a parent gives 0, the same as a first child.
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Any depth counts, and a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace cp
