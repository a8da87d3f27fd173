#pragma once
// Fixtures of the menu tests: the real menu scene on a fresh store, and a bare scene for one
// component at a time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Ads.h"
#include "platform/services/Browser.h"
#include "platform/services/Leaderboard.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Builders.h"
#include "scenes/SceneList.h"

namespace carpark::test {

/// An engine with the game's key registry and recording services.
struct EngineBase {
    cp::Engine engine;
    EngineBase() {
        engine.log().SetEcho(false);
        engine.SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
    }
    cp::Prefs& prefs() { return engine.prefs(); }
    cp::Scene& scene() { return *engine.activeScene(); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    cp::RecordingAds& ads() { return static_cast<cp::RecordingAds&>(engine.ads()); }
    cp::RecordingBrowser& browser() { return static_cast<cp::RecordingBrowser&>(engine.browser()); }
    cp::RecordingLeaderboard& board() { return static_cast<cp::RecordingLeaderboard&>(engine.leaderboard()); }
    int Coins() { return prefs().GetInt(keys::Coins); }

    cp::GameObject& Obj(const std::string& name) {
        cp::GameObject* o = scene().FindIncludingInactive(name);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    bool Has(const std::string& name) { return scene().FindIncludingInactive(name) != nullptr; }
    /// Presses a button the way a finger would (only a shown button takes it).
    bool Press(const std::string& name) { return scene().System<cp::UiSystem>().Press(Obj(name)); }
    bool Shown(const std::string& name) { return cp::UiSystem::IsShown(Obj(name)); }
    cp::Text& TextOf(const std::string& name) { return *Obj(name).GetComponent<cp::Text>(); }
    template <class T>
    T& Comp() {
        for (auto& o : scene().objects())
            if (auto* c = o->GetComponent<T>()) return *c;
        throw std::runtime_error("no such component in the scene");
    }
};

/// The real menu scene; every other build index is an empty stub that records that it was built.
struct MenuFixture : EngineBase {
    std::vector<int> built;
    MenuFixture() {
        engine.scenes().Register(kMenuScene, "Menu", BuildMenuScene);
        for (int i = 1; i < kSceneCount; ++i)
            engine.scenes().Register(i, "Stub" + std::to_string(i), [this, i](cp::Scene&) { built.push_back(i); });
    }
    /// Loads the menu and runs its first frame (start-up plus one update).
    void Open() {
        engine.scenes().LoadScene(kMenuScene);
        Frames(1);
    }
};

/// A scene made by a lambda, for one component and the few objects it needs.
struct BareFixture : EngineBase {
    explicit BareFixture(std::function<void(cp::Scene&)> build) {
        engine.scenes().Register(0, "Bare", std::move(build));
        engine.scenes().LoadScene(0);
    }
};

}  // namespace carpark::test
