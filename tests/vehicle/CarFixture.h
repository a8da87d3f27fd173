/*
 * Registers a scene whose build callback creates the ground, the wall, the car and its screen,
 * then loads it and runs one frame, so a test starts with a live scene. Tests move time on with
 * Steps or Seconds, work the controls through the UI by object name, and read the results from the
 * store, the car's parts and the two recorders. The callback fills wall, car and screen, so they
 * mean nothing before the scene is built.
 */
#pragma once
// A flat ground with walls, one prefab car and the driving screen, on an engine with recording
// services; steps exact physics steps.
#include <functional>
#include <memory>

#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/services/CameraShake.h"
#include "platform/services/Haptics.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CarPrefab.h"
#include "scenes/DrivingScreen.h"

struct CarFixture {
    cp::Engine engine;
    // The engine owns both recorders; these pointers are taken before the move and are valid only
    // as long as the engine keeps them.
    cp::RecordingHaptics* haptics = nullptr;
    cp::RecordingCameraShake* shake = nullptr;
    carpark::CarParts car;
    carpark::DrivingScreen screen;
    cp::GameObject* wall = nullptr;

    /// `prepare` runs on the store before the scene is built (first-fill flags, settings).
    explicit CarFixture(int carouselIndex = 0, std::function<void(cp::Prefs&)> prepare = {},
                        cp::Vec3 wallAt = {0.0f, 1.0f, 80.0f}) {
        engine.log().SetEcho(false);
        auto h = std::make_unique<cp::RecordingHaptics>();
        haptics = h.get();
        engine.SetHaptics(std::move(h));
        auto s = std::make_unique<cp::RecordingCameraShake>();
        shake = s.get();
        engine.SetCameraShake(std::move(s));
        // Calling an empty std::function would throw, and an empty one is the default.
        if (prepare) prepare(engine.prefs());
        // The callback writes to members through `this`, so the fixture must stay at one address.
        engine.scenes().Register(0, "CarTest", [this, carouselIndex, wallAt](cp::Scene& scene) {
            cp::GameObject& ground = scene.CreateObject("Ground");
            ground.SetTag("Ground");
            // A box 1 high centred at y -0.5 has its top at y 0, where the wall stands.
            ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
            ground.AddComponent<cp::BoxCollider>().size = {400.0f, 1.0f, 400.0f};
            wall = &scene.CreateObject("TestWall");
            wall->SetTag("Wall");
            wall->transform().SetPosition(wallAt);
            wall->AddComponent<cp::BoxCollider>().size = {40.0f, 2.0f, 1.0f};
            car = carpark::BuildCar(scene, carouselIndex, {});
            screen = carpark::BuildDrivingScreen(scene, *car.controls);
        });
        engine.scenes().LoadScene(0);
        Frame();  // loads, wakes and starts the scene
    }

    cp::Scene& scene() { return *engine.activeScene(); }
    cp::UiSystem& ui() { return scene().System<cp::UiSystem>(); }
    cp::Prefs& prefs() { return engine.prefs(); }

    void Frame(float dt = 1.0f / 60.0f) { engine.Frame(dt); }
    /// Runs frames until exactly `n` more physics steps have run.
    void Steps(int n) {
        // The target is fixed on entry because a frame need not run a step; with n = 0 no frame
        // runs.
        const long target = engine.time().fixedStepCount() + n;
        while (engine.time().fixedStepCount() < target) engine.Frame(0.02f);
    }
    // Adding 0.5 rounds to the nearest step: 0.5 s gives 25.5, cut to 25.
    void Seconds(float s) { Steps(static_cast<int>(s / 0.02f + 0.5f)); }

    cp::GameObject& Ui(const char* name) { return *scene().FindIncludingInactive(name); }
    bool Shown(const char* name) { return cp::UiSystem::IsShown(Ui(name)); }
    void StartEngine() {
        // The step after the press brings up the pedals and selector, so callers can use them at
        // once.
        Steps(1);
        ui().Press(Ui("StartEngineButton"));
        Steps(1);
    }

    cp::Vec3 velocity() { return car.body->velocity(); }
    // Negative when the car rolls backwards.
    float forwardSpeed() { return cp::Dot(velocity(), car.root->transform().forward()); }
    float planarSpeed() {
        cp::Vec3 v = velocity();
        v.y = 0;
        return v.Length();
    }
};
