#pragma once
// The game's real level scenes, loaded by build index into an engine with the game's store,
// stepped headless at 60 frames per second.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/LevelLayouts.h"
#include "scenes/SceneList.h"

namespace carpark::test {

/// Where bay `name` ("P6") of the car park stands; a failure when there is none.
inline layout::Pose BayPose(std::string_view name) {
    for (const auto& b : layout::CarParkBays())
        if (b.name == name) return b.pose;
    ADD_FAILURE() << "no bay " << name;
    return {};
}

struct LevelFixture {
    cp::Engine engine;

    LevelFixture() {
        engine.log().SetEcho(false);
        engine.SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
        RegisterScenes(engine.scenes());
    }
    /// Sets "Level" and "Joyride", loads the scene and runs its first frame (every Start).
    void Load(int sceneIndex, int level, int joyride = 0) {
        prefs().SetInt(keys::Level, level);
        prefs().SetInt(keys::Joyride, joyride);
        engine.scenes().LoadScene(sceneIndex);
        Frames(1);
    }
    cp::Scene& scene() { return *engine.activeScene(); }
    cp::Prefs& prefs() { return engine.prefs(); }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) engine.Frame(1.0f / 60.0f);
    }

    cp::GameObject* Any(std::string_view name) { return scene().FindIncludingInactive(name); }
    /// Active in the hierarchy (bays, panels as objects).
    bool Active(std::string_view name) {
        cp::GameObject* o = Any(name);
        return o && o->activeInHierarchy();
    }
    /// Drawn: its graphic enabled, its object active, no canvas above it switched off.
    bool Shown(std::string_view name) {
        cp::GameObject* o = Any(name);
        return o && cp::UiSystem::IsShown(*o);
    }
    std::string TextOf(std::string_view name) {
        cp::GameObject* o = Any(name);
        auto* t = o ? o->GetComponent<cp::Text>() : nullptr;
        return t ? t->text : std::string("<no text ") + std::string(name) + ">";
    }
    /// Presses a shown button the way a finger would.
    bool Press(std::string_view name) {
        cp::GameObject* o = Any(name);
        return o && scene().System<cp::UiSystem>().Press(*o);
    }
    cp::GameObject* Car() { return scene().FindWithTag("Player"); }
    /// Puts the car, at rest, on a spot of the ground facing `yaw`, and steps one frame.
    void Teleport(const layout::Pose& p) {
        cp::GameObject* car = Car();
        if (!car) return;
        auto* body = car->GetComponent<cp::Rigidbody>();
        body->MovePosition({p.x, 0.05f, p.z});
        body->MoveRotation(layout::YawRotation(p.yaw));
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->WakeUp();
    }
    int ErrorLines() {
        int n = 0;
        for (const auto& l : engine.log().lines())
            if (l.level == cp::LogLevel::Error) ++n;
        return n;
    }
    std::string Errors() {
        std::string s;
        for (const auto& l : engine.log().lines())
            if (l.level == cp::LogLevel::Error) s += l.text + "\n";
        return s;
    }
};

}  // namespace carpark::test
