#pragma once
// What a collision-enter report carries.
#include <string>

#include "platform/engine/Math.h"

namespace cp {

class Rigidbody;
class Collider;
class GameObject;

struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Rigidbody* rigidbody = nullptr;    ///< the other body, if dynamic
    Vec3 point{};                      ///< a contact point, world space
    Vec3 normal{};                     ///< contact normal pointing towards this object
    /// m/s: this object's speed at the point minus the other's, as they met (before the step
    /// that stopped them), so a hard hit reads large.
    Vec3 relativeVelocity{};
    /// Tag of the other collider's object.
    const std::string& tag() const;
};

}  // namespace cp
