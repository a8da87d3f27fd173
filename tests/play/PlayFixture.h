#pragma once
// A level scene built in code with just the objects a behaviour needs, a store with the game's
// keys, and frames stepped by hand (1/60 s; fixed steps of 0.02 s follow scaled time).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "core/SoundHolders.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace carpark::test {

struct PlayFixture {
    cp::Engine engine;

    PlayFixture() {
        engine.log().SetEcho(false);
        engine.SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
    }
    /// Registers the scene as build index 0, loads it and runs its first frame (every Start).
    /// A reload runs `build` again, so pointers it captures follow the new scene.
    void Load(std::function<void(cp::Scene&)> build) {
        engine.scenes().Register(0, "Level", std::move(build));
        engine.scenes().LoadScene(0);
        Frames(1);
    }
    cp::Scene& scene() { return *engine.activeScene(); }
    cp::Prefs& prefs() { return engine.prefs(); }
    float timeScale() { return engine.time().timeScale; }
    float volume() { return engine.audio().volume; }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) engine.Frame(1.0f / 60.0f);
    }
    /// Frames until `seconds` of unscaled time have passed.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

inline cp::Image& MakeImage(cp::Scene& s, const std::string& name, cp::GameObject* parent = nullptr) {
    return s.CreateObject(name, parent).AddComponent<cp::Image>();
}
inline std::vector<cp::Image*> MakeImages(cp::Scene& s, const std::string& prefix, int n) {
    std::vector<cp::Image*> out;
    for (int k = 0; k < n; ++k) out.push_back(&MakeImage(s, prefix + std::to_string(k)));
    return out;
}
inline cp::Text& MakeText(cp::Scene& s, const std::string& name) { return s.CreateObject(name).AddComponent<cp::Text>(); }
/// A sound holder of type H whose source field is `field`.
template <class H>
H& MakeHolder(cp::Scene& s, const std::string& name, cp::AudioSource* H::*field) {
    auto& o = s.CreateObject(name);
    auto& h = o.AddComponent<H>();
    h.*field = &o.AddComponent<cp::AudioSource>();
    return h;
}

/// Which images of a group are enabled.
inline int CountEnabled(const std::vector<cp::Image*>& images) {
    int n = 0;
    for (auto* i : images) n += i->enabled() ? 1 : 0;
    return n;
}

}  // namespace carpark::test
