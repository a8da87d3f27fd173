/*
 * Builds an engine with default services, lets callers swap several of them, and drives the frame
 * loop. Frame asks the pacer, if one is set, how many times RunFrame runs for a display frame.
 * RunFrame steps the clock, settles a pending scene switch, takes the scene through its phases in
 * a fixed order, draws, and then frees destroyed objects. Shutdown ends it all, and the destructor
 * calls it too.
 */
#include "platform/engine/Engine.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/services/Ads.h"
#include "platform/services/Browser.h"
#include "platform/services/CameraShake.h"
#include "platform/services/Haptics.h"
#include "platform/services/Leaderboard.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/UiSystem.h"

namespace cp {

std::string Config::Get(std::string_view key, std::string_view fallback) const {
    // The map's transparent comparison takes the view as it is, so a lookup builds no key string.
    auto it = values_.find(key);
    return it != values_.end() ? it->second : std::string(fallback);
}

void Config::Set(std::string_view key, std::string_view value) { values_[std::string(key)] = std::string(value); }

// The scene manager gets the engine while it is still being built. By member order the services
// exist by then, but pacer_ and kept_ do not.
Engine::Engine()
    : prefs_(std::make_unique<Prefs>()),
      input_(std::make_unique<Input>()),
      audio_(std::make_unique<AudioService>()),
      renderer_(std::make_unique<NullRenderer>()),
      quality_(std::make_unique<QualitySettings>()),
      ads_(std::make_unique<RecordingAds>()),
      leaderboard_(std::make_unique<RecordingLeaderboard>()),
      browser_(std::make_unique<RecordingBrowser>()),
      haptics_(std::make_unique<RecordingHaptics>()),
      cameraShake_(std::make_unique<RecordingCameraShake>()),
      gui_(std::make_unique<ImmediateGui>()),
      scenes_(std::make_unique<SceneManager>(*this)) {
    // Holding `this` is sound because an engine can be neither copied nor moved.
    scenes_->onSceneSwitched = [this](int) {
        if (prefs_) prefs_->Flush();
    };
}

Engine::~Engine() { Shutdown(); }

void Engine::SetPrefs(std::unique_ptr<Prefs> p) { prefs_ = std::move(p); }
// A null renderer becomes a NullRenderer, so the loop can draw without a check. The other setters
// store what they are given.
void Engine::SetRenderer(std::unique_ptr<Renderer> r) { renderer_ = r ? std::move(r) : std::make_unique<NullRenderer>(); }
void Engine::SetAds(std::unique_ptr<Ads> a) { ads_ = std::move(a); }
void Engine::SetLeaderboard(std::unique_ptr<Leaderboard> l) { leaderboard_ = std::move(l); }
void Engine::SetBrowser(std::unique_ptr<Browser> b) { browser_ = std::move(b); }
void Engine::SetHaptics(std::unique_ptr<Haptics> h) { haptics_ = std::move(h); }
void Engine::SetCameraShake(std::unique_ptr<CameraShake> c) { cameraShake_ = std::move(c); }

Scene* Engine::activeScene() const { return scenes_->activeScene(); }

void Engine::Frame(float unscaledDt) {
    const int paced = pacer_ ? pacer_->FramesFor(unscaledDt) : 0;
    if (paced <= 0) {
        RunFrame(unscaledDt, true);
        return;
    }
    for (int i = 0; i < paced; ++i) {
        const bool last = i + 1 == paced;
        // With 3 paced frames, draw is false, false, true. Game code inside RunFrame may clear
        // pacer_, so it is read again after each run.
        RunFrame(pacer_->BeginPacedFrame(), last);
        if (!pacer_ && !last) {
            // The pacer let go part way (its recording ended): this display frame still shows.
            if (Scene* scene = scenes_->activeScene()) renderer_->Render(*this, scene);
            break;
        }
    }
}

void Engine::RunFrame(float unscaledDt, bool draw) {
    time_.BeginFrame(unscaledDt);
    if (scenes_->ProcessPending()) {
        // Every scene gets its UI events.
        scenes_->activeScene()->System<UiSystem>();
    }
    Scene* scene = scenes_->activeScene();
    if (scene) {
        scene->RunStarts();
        scene->EarlyFrame();
        // Runs zero or more times a frame, as the clock has whole steps to give.
        while (time_.TakeFixedStep()) {
            time_.SetInFixedStep(true);
            scene->FixedStep();
            time_.SetInFixedStep(false);
            // A fixed step may not switch the scene under the others; switches wait for the frame.
        }
        scene->AfterFixedSteps();
        scene->Update();
        scene->ResumeRoutines();
        scene->LateUpdate();
        scene->GUI();
        ads_->Tick(unscaledDt);
        leaderboard_->Tick();
        cameraShake_->Tick(unscaledDt);
        // Comes after the game's own hooks and before the draw, so systems such as
        // MotionInterpolation can correct for anything moved in Update or LateUpdate.
        scene->LateFrame();
        if (draw) renderer_->Render(*this, scene);
        // Last use of the scene in the frame: the draw above still sees objects that were
        // destroyed during it.
        scene->FlushDestroyed();
    } else {
        ads_->Tick(unscaledDt);
        leaderboard_->Tick();
    }
    // Closes each run, not each display frame: three paced runs end three input frames and three
    // clock frames.
    input_->EndFrame();
    time_.EndFrame();
    // Unscaled time: simulated in headless runs, so the store's schedule repeats too.
    prefs_->Tick(time_.unscaledTime());
}

void Engine::Shutdown() {
    // An explicit Shutdown is followed by the destructor's, which must then do nothing.
    if (shutDown_) return;
    shutDown_ = true;
    // Unloading comes before the flush, so values stored during the unload are written as well.
    scenes_->UnloadAll();
    if (prefs_) prefs_->FlushAndWait();
}

}  // namespace cp
