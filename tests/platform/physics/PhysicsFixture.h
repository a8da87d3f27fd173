/*
 * Builders that fill a test scene with ready-made physics objects. Ground goes through StaticBox,
 * which adds a collider and no Rigidbody, while DynamicBox and MakeChassis each add a body.
 * MakeChassis returns a Chassis of plain pointers to components the scene's objects hold, and a
 * test then sets torques and steering through them.
 */
#pragma once
// Small worlds for the physics tests: a ground, boxes, and a four-wheel test chassis.
#include <functional>

#include "platform/engine/EngineFixture.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"

namespace phys_test {

inline cp::GameObject& StaticBox(cp::Scene& s, const char* name, cp::Vec3 pos, cp::Vec3 size,
                                 cp::Quat rot = cp::Quat::Identity()) {
    auto& g = s.CreateObject(name);
    g.transform().SetPositionAndRotation(pos, rot);
    g.AddComponent<cp::BoxCollider>().size = size;
    return g;
}

inline cp::GameObject& Ground(cp::Scene& s, cp::Quat tilt = cp::Quat::Identity()) {
    // The box is 1 thick, so its centre goes 0.5 below the origin along the tilted up axis. The
    // top face then passes through the origin at any tilt.
    return StaticBox(s, "Ground", tilt * cp::Vec3{0, -0.5f, 0}, {400, 1, 400}, tilt);
}

inline cp::Rigidbody& DynamicBox(cp::Scene& s, const char* name, cp::Vec3 pos, cp::Vec3 size, float mass = 1.0f) {
    auto& g = s.CreateObject(name);
    g.transform().SetPosition(pos);
    auto& rb = g.AddComponent<cp::Rigidbody>();
    rb.mass = mass;
    g.AddComponent<cp::BoxCollider>().size = size;
    return rb;
}

struct Chassis {
    cp::Rigidbody* body = nullptr;
    cp::WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right
    void Motor(float t) {
        // Needs all four pointers set: a default Chassis holds nulls until MakeChassis has filled
        // it.
        for (auto* w : wheels) w->motorTorque = t;
    }
    void Brake(float t) {
        for (auto* w : wheels) w->brakeTorque = t;
    }
    void Steer(float deg) { wheels[0]->steerAngle = wheels[1]->steerAngle = deg; }
};

/// A 1200 kg box car on four wheels, standing on the ground at `pos` (wheels just touching).
inline Chassis MakeChassis(cp::Scene& s, cp::Vec3 pos, cp::Quat rot = cp::Quat::Identity()) {
    Chassis c;
    auto& car = s.CreateObject("Car");
    car.SetTag("Player");
    car.transform().SetPositionAndRotation(pos, rot);
    c.body = &car.AddComponent<cp::Rigidbody>();
    c.body->mass = 1200.0f;
    c.body->SetCenterOfMass({0, -0.1f, 0});
    auto& box = car.AddComponent<cp::BoxCollider>();
    box.size = {1.8f, 0.6f, 4.0f};
    // Half the height of 0.6, which puts the box's bottom face at the car's origin, level with the
    // wheel mounts.
    box.center = {0, 0.3f, 0};
    const cp::Vec3 at[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        auto& w = s.CreateObject(names[i], &car);
        w.transform().SetLocalPosition(at[i]);
        c.wheels[i] = &w.AddComponent<cp::WheelCollider>();
    }
    return c;
}

}  // namespace phys_test
