// One fixed step of a driving scene through the whole engine, against the same world written
// directly on Bullet: what our components and wheels add on top of the physics library.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CarPrefab.h"
#include "scenes/DrivingScreen.h"
#include "vehicle/CarFuel.h"
#include "vehicle/CarUserControl.h"

namespace {

constexpr int kBoxes = 40;

/// Box i of the 40: a ring of obstacles round the middle of the ground.
btVector3 BoxCentre(int i) {
    const float a = static_cast<float>(i) * (6.2831853f / kBoxes);
    return {120.0f * std::cos(a), 1.0f, 120.0f * std::sin(a)};
}

void BM_SceneStep(benchmark::State& state) {
    cp::Engine engine;
    engine.log().SetEcho(false);
    carpark::CarParts car;
    carpark::DrivingScreen screen;
    engine.scenes().Register(0, "Bench", [&](cp::Scene& s) {
        cp::GameObject& ground = s.CreateObject("Ground");
        ground.SetTag("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<cp::BoxCollider>().size = {400, 1, 400};
        for (int i = 0; i < kBoxes; ++i) {
            cp::GameObject& b = s.CreateObject("Box" + std::to_string(i));
            b.SetTag("Wall");
            const btVector3 c = BoxCentre(i);
            b.transform().SetPosition({c.x(), c.y(), c.z()});
            b.AddComponent<cp::BoxCollider>().size = {2, 2, 2};
        }
        car = carpark::BuildCar(s, 5, {});
        screen = carpark::BuildDrivingScreen(s, *car.controls);
    });
    engine.scenes().LoadScene(0);
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    auto& ui = engine.activeScene()->System<cp::UiSystem>();
    if (!ui.Press(*screen.startEngineButton)) state.SkipWithError("the engine did not start");
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    if (!ui.Down(*screen.gasPedal)) state.SkipWithError("the accelerator is not shown");
    engine.input().SetKey(cp::Key::D, true);  // drive in circles inside the ring
    for (int i = 0; i < 100; ++i) engine.Frame(0.02f);

    long n = 0;
    for (auto _ : state) {
        engine.Frame(0.02f);
        // Back to the middle now and then, so the car keeps driving circles inside the ring.
        if (++n % 1500 == 0) {
            car.fuel->FuelAmount = 100.0f;
            car.body->MovePosition({0, 0.05f, 0});
            car.body->MoveRotation(cp::Quat::Identity());
            car.body->SetVelocity({0, 0, 0});
        }
    }
    state.counters["speed_mps"] = car.body->velocity().Length();
}
BENCHMARK(BM_SceneStep)->Unit(benchmark::kMicrosecond);

/// The same world on bare Bullet: ground, 40 boxes, a chassis box held up by four ray casts.
void BM_BulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape* shape, float mass, btVector3 at) -> btRigidBody* {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        states.emplace_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        bodies.emplace_back(std::make_unique<btRigidBody>(mass, states.back().get(), shape, inertia));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    };
    add(new btBoxShape({200, 0.5f, 200}), 0, {0, -0.5f, 0});
    for (int i = 0; i < kBoxes; ++i) add(new btBoxShape({1, 1, 1}), 0, BoxCentre(i));
    btRigidBody* chassis = add(new btBoxShape({0.92f, 0.58f, 2.45f}), 1585.0f, {0, 0.9f, 0});
    chassis->setActivationState(DISABLE_DEACTIVATION);

    const btVector3 mounts[4] = {{-0.8f, 0, 1.45f}, {0.8f, 0, 1.45f}, {-0.8f, 0, -1.45f}, {0.8f, 0, -1.45f}};
    const float rest = 0.6f, spring = 38000.0f, damper = 4400.0f;
    float lastCompression[4] = {0, 0, 0, 0};
    long n = 0;
    for (auto _ : state) {
        const btTransform& t = chassis->getWorldTransform();
        const btVector3 down = t.getBasis() * btVector3(0, -1, 0);
        for (int w = 0; w < 4; ++w) {
            const btVector3 from = t * mounts[w];
            const btVector3 to = from + down * rest;
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
            if (!hit.hasHit() || hit.m_collisionObject == chassis) {
                lastCompression[w] = 0;
                continue;
            }
            const float compression = rest * (1.0f - hit.m_closestHitFraction);
            const float force = spring * compression + damper * (compression - lastCompression[w]) / 0.02f;
            lastCompression[w] = compression;
            // Grip and thrust as a push at the contact: enough to keep the body driving round.
            const btVector3 fwd = t.getBasis() * btVector3(0, 0, 1);
            chassis->applyForce(-down * std::max(force, 0.0f) + fwd * 1500.0f, hit.m_hitPointWorld - t.getOrigin());
        }
        // Steering and the speed cap, as the drive model does them: a circle of about 30 m.
        btVector3 v = chassis->getLinearVelocity().rotate({0, 1, 0}, 0.5f * 0.02f);
        if (v.length() > 15.0f) v *= 15.0f / v.length();
        chassis->setLinearVelocity(v);
        chassis->setAngularVelocity({0, 0.5f, 0});
        world.stepSimulation(0.02f, 0);
        benchmark::DoNotOptimize(chassis->getLinearVelocity());
        if (++n % 1500 == 0) {
            chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, 0.9f, 0}));
            chassis->setLinearVelocity({0, 0, 0});
            chassis->setAngularVelocity({0, 0, 0});
        }
    }
    state.counters["speed_mps"] = chassis->getLinearVelocity().length();
    for (auto& b : bodies) world.removeRigidBody(b.get());
}
BENCHMARK(BM_BulletStep)->Unit(benchmark::kMicrosecond);

}  // namespace
