// Cost of one physics step of a parking scene: ground, 40 static boxes and one wheeled car.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"

namespace {

using namespace cp;

// Lays out a ground slab with its top at y = 0, rows of static walls, a stack of loose crates and
// one car on four wheels, and hands the wheels back through `wheels`. BM_WheeledWorldStep
// registers it as a scene, lets the engine build it, then steps the physics world directly, so the
// timed loop holds no other engine work. The wheel pointers belong to the scene and are valid
// while it is loaded.
void BuildParkingLot(Scene& s, std::vector<WheelCollider*>& wheels, int staticBoxes, int dynamicBoxes) {
    auto& ground = s.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {400, 1, 400};
    for (int i = 0; i < staticBoxes; ++i) {
        auto& wall = s.CreateObject("Wall");
        wall.SetTag("Wall");
        // Eight walls to a row, 6 apart, rows 8 apart: wall 9 stands at x = 6 - 21 = -15, z = 8 +
        // 6 = 14.
        wall.transform().SetPosition(
            {static_cast<float>(i % 8) * 6.0f - 21.0f, 0.5f, static_cast<float>(i / 8) * 8.0f + 6.0f});
        wall.AddComponent<BoxCollider>().size = {0.3f, 1.0f, 4.0f};
    }
    for (int i = 0; i < dynamicBoxes; ++i) {
        auto& crate = s.CreateObject("Crate");
        // Four crates to a layer with gaps of 0.1, each layer resting on the one below: crate 5 is
        // at x = -29.4, y = 0.75. Forty crates stand ten layers high, well away from the car.
        crate.transform().SetPosition(
            {static_cast<float>(i % 4) * 0.6f - 30.0f, 0.25f + static_cast<float>(i / 4) * 0.5f, 0});
        crate.AddComponent<Rigidbody>().mass = 20.0f;
        crate.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    }
    auto& car = s.CreateObject("Car");
    car.transform().SetPosition({0, 0.45f, 0});
    auto& rb = car.AddComponent<Rigidbody>();
    rb.mass = 1200.0f;
    auto& body = car.AddComponent<BoxCollider>();
    body.size = {1.8f, 0.6f, 4.0f};
    body.center = {0, 0.3f, 0};
    // The order matters: the benchmark steers wheels[0] and wheels[1], the pair at z = 1.4.
    const Vec3 at[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    for (const Vec3& p : at) {
        auto& w = s.CreateObject("Wheel", &car);
        w.transform().SetLocalPosition(p);
        wheels.push_back(&w.AddComponent<WheelCollider>());
    }
}

// range(0): static boxes (walls, kerbs); range(1): dynamic boxes besides the car.
void BM_WheeledWorldStep(benchmark::State& state) {
    Engine engine;
    engine.log().SetEcho(false);
    std::vector<WheelCollider*> wheels;
    int statics = static_cast<int>(state.range(0));
    int boxes = static_cast<int>(state.range(1));
    engine.scenes().Register(0, "Lot", [&](Scene& s) { BuildParkingLot(s, wheels, statics, boxes); });
    engine.scenes().LoadScene(0);
    engine.Frame(0.02f);
    PhysicsWorld& world = PhysicsOf(*engine.activeScene());
    for (int i = 0; i < 100; ++i) world.FixedStep(0.02f);  // settled on its springs
    long step = 0;
    for (auto _ : state) {
        // gently round in circles, so the wheels do real work
        float torque = (step / 500) % 2 == 0 ? 150.0f : -150.0f;
        // The torque changes sign every 500 steps, or 10 s: step 499 still gets 150, step 500 gets
        // -150.
        for (auto* w : wheels) w->motorTorque = torque;
        wheels[0]->steerAngle = wheels[1]->steerAngle = 15.0f;
        world.FixedStep(0.02f);
        ++step;
    }
    // Reported as items per second, which here means physics steps per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WheeledWorldStep)->Args({40, 0})->Args({40, 40})->Args({400, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
