#pragma once
// Rigid bodies, colliders, triggers and collision reports: everything game code needs of the
// physics world, in one include.
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
