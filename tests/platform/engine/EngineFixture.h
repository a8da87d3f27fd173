#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

/// An engine with one scene built by a lambda, loaded and woken by the first frame.
struct EngineFixture {
    cp::Engine engine;
    explicit EngineFixture(std::function<void(cp::Scene&)> build) {
        engine.log().SetEcho(false);
        engine.scenes().Register(0, "Test", std::move(build));
        engine.scenes().LoadScene(0);
    }
    cp::Scene& scene() { return *engine.activeScene(); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
};
