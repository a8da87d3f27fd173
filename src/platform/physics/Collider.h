#pragma once
// The shapes of the physics world: boxes, spheres and static triangle meshes.
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {

class Rigidbody;
class Collider;

/// A setting of a collider's shape or surface. It reads like the value (`box.size()` for its
/// members); assigning one tells the physics world, which rebuilds the shape before its next step,
/// so the world never has to look for changes.
template <class T>
class ColliderSetting {
public:
    ColliderSetting(Collider& owner, T value) : owner_(&owner), value_(std::move(value)) {}
    ColliderSetting(const ColliderSetting&) = delete;
    ColliderSetting& operator=(const ColliderSetting& other) {
        if (this != &other) *this = other.value_;  // itself: nothing changes, the world is not told
        return *this;
    }
    ColliderSetting& operator=(T value);
    operator const T&() const { return value_; }
    const T& operator()() const { return value_; }

private:
    Collider* owner_;
    T value_;
};

/// Base of every shape. A collider without a Rigidbody on its object or an ancestor is static.
class Collider : public Component {
public:
    ~Collider() override;
    ColliderSetting<bool> isTrigger{*this, false};
    ColliderSetting<float> friction{*this, 0.8f};
    ColliderSetting<float> restitution{*this, 0.0f};
    /// Body the collider belongs to (its own object's or the nearest ancestor's), or null.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    /// A setting changed: the world takes it up before its next step.
    void SettingChanged();

    void* handle = nullptr;  // the world's record of the collider while it is in the world
};

template <class T>
ColliderSetting<T>& ColliderSetting<T>::operator=(T value) {
    value_ = std::move(value);
    owner_->SettingChanged();
    return *this;
}

class BoxCollider : public Collider {
public:
    /// Kept in a list of the scene's: the autopilot gathers every box of a level for each plan.
    using Registry = BoxCollider;
    ColliderSetting<Vec3> center{*this, {0, 0, 0}};  // local, metres
    ColliderSetting<Vec3> size{*this, {1, 1, 1}};    // local, metres
};

class SphereCollider : public Collider {
public:
    ColliderSetting<Vec3> center{*this, {0, 0, 0}};
    ColliderSetting<float> radius{*this, 0.5f};
};

/// Static triangle mesh scenery (ramps, kerbs). Vertices in the object's local space.
class MeshCollider : public Collider {
public:
    ColliderSetting<std::vector<Vec3>> vertices{*this, {}};
    ColliderSetting<std::vector<int>> indices{*this, {}};  // three per triangle
};

}  // namespace cp
