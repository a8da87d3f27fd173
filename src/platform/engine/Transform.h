#pragma once
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace cp {

class GameObject;

/// Told when a transform's world pose or scale may have changed: it was set, or an ancestor was.
/// Only the first change after the transform's world values were last read is told, so a watcher
/// reads them when it acts on the news (the physics world does, in its next step).
class TransformWatcher {
public:
    /// Called inside the change: note it, read nothing of the transform yet.
    virtual void TransformChanged() = 0;

protected:
    ~TransformWatcher() = default;

private:
    friend class Transform;
    TransformWatcher* nextWatcher_ = nullptr;
};

/// Position, rotation and scale of an object, local to its parent. World values are
/// computed on demand and cached until this transform or an ancestor changes.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // World pose.
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    /// World Euler angles in degrees (0..360 each).
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat q);
    /// Product of the scales up the hierarchy (no shear).
    Vec3 lossyScale() const;

    // Local pose.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    /// Where the object is drawn this frame: its world pose carried by the draw offset of the
    /// nearest of itself and its ancestors that has one (see Interpolation.h), else the world pose.
    /// Drawing only: nothing that simulates reads it.
    void GetDrawnPose(Vec3& position, Quat& rotation) const;
    Vec3 drawnPosition() const;
    /// A rigid move in world space (turn about the world origin, then shift) applied when this
    /// object and its descendants are drawn.
    void SetDrawOffset(Vec3 shift, Quat turn);
    void ClearDrawOffset() { hasDrawOffset_ = false; }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

    /// Rotates by Euler angles (degrees) in local space.
    void Rotate(Vec3 eulerDeg);
    /// Rotates by an angle about an axis given in world space.
    void RotateWorld(Vec3 axis, float degrees);
    /// Rotates about a world point and axis: position and orientation both turn.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());

    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    /// Child by object name, direct children only.
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& other) const;

    /// From now on `w` hears of changes (the world values are read here, so the next one is told).
    void AddWatcher(TransformWatcher& w);
    void RemoveWatcher(TransformWatcher& w);

private:
    friend class GameObject;
    void MarkDirty();
    void UpdateWorld() const;
    void DetachFromParentList();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    TransformWatcher* watchers_ = nullptr;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};

    bool hasDrawOffset_ = false;
    Vec3 drawShift_{};
    Quat drawTurn_{};

    mutable bool dirty_ = true;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace cp
