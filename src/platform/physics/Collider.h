#pragma once
// The shapes of the physics world: boxes, spheres and static triangle meshes.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {

class Rigidbody;

/// Base of every shape. A collider without a Rigidbody on its object or an ancestor is static.
class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = false;
    float friction = 0.8f;
    float restitution = 0.0f;
    /// Body the collider belongs to (its own object's or the nearest ancestor's), or null.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    void* handle = nullptr;  // Bullet collision object or compound child index (world's business)
};

class BoxCollider : public Collider {
public:
    Vec3 center{0, 0, 0};  // local, metres
    Vec3 size{1, 1, 1};    // local, metres
};

class SphereCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
};

/// Static triangle mesh scenery (ramps, kerbs). Vertices in the object's local space.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

}  // namespace cp
