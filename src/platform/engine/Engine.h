#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace cp {

class Prefs;
class Input;
class AudioService;
class Renderer;
class QualitySettings;
class Ads;
class Leaderboard;
class Browser;
class Haptics;
class CameraShake;
class ImmediateGui;
class Scene;

/// Configured values (web addresses, service switches) by name.
class Config {
public:
    std::string Get(std::string_view key, std::string_view fallback = {}) const;
    void Set(std::string_view key, std::string_view value);
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

/// Takes the clock over from the front end, a display frame at a time: a replay runs the frame
/// times it recorded, one or more of them per display frame.
class FramePacer {
public:
    virtual ~FramePacer() = default;
    /// Frames to run for this display frame; 0 runs one frame of `unscaledDt` as usual.
    virtual int FramesFor(float unscaledDt) = 0;
    /// Before each of them: its frame time. Only the last of a display frame is drawn.
    virtual float BeginPacedFrame() = 0;
};

/// Owns every service the game reaches (no hidden globals) and runs the frame loop.
/// A test builds its own Engine with test services; two engines share nothing.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return *scenes_; }
    Prefs& prefs() { return *prefs_; }
    Input& input() { return *input_; }
    Screen& screen() { return screen_; }
    AudioService& audio() { return *audio_; }
    Renderer& renderer() { return *renderer_; }
    QualitySettings& quality() { return *quality_; }
    Ads& ads() { return *ads_; }
    Leaderboard& leaderboard() { return *leaderboard_; }
    Browser& browser() { return *browser_; }
    Haptics& haptics() { return *haptics_; }
    CameraShake& cameraShake() { return *cameraShake_; }
    ImmediateGui& gui() { return *gui_; }
    Config& config() { return config_; }

    void SetPrefs(std::unique_ptr<Prefs> p);
    void SetRenderer(std::unique_ptr<Renderer> r);
    void SetAds(std::unique_ptr<Ads> a);
    void SetLeaderboard(std::unique_ptr<Leaderboard> l);
    void SetBrowser(std::unique_ptr<Browser> b);
    void SetHaptics(std::unique_ptr<Haptics> h);
    void SetCameraShake(std::unique_ptr<CameraShake> c);

    Scene* activeScene() const;

    /// One rendered frame: scene switch, Awake/Start, UI events, fixed steps, Update, routines,
    /// LateUpdate, OnGUI, effects, draw, destruction. `unscaledDt` in seconds.
    void Frame(float unscaledDt);
    /// Null gives the clock back to the front end. The pacer must outlive its turn.
    void SetFramePacer(FramePacer* pacer) { pacer_ = pacer; }
    FramePacer* framePacer() const { return pacer_; }

    /// The game's state that outlives scene loads (one object per type, made on first use, freed
    /// with the engine): what a level hands to the next, such as the recording of the last attempt.
    template <class T>
    T& Keep() {
        auto& slot = kept_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    /// Flushes the store and unloads the scene.
    void Shutdown();
    bool quitRequested = false;

private:
    void RunFrame(float unscaledDt, bool draw);

    Time time_;
    Log log_;
    Random random_;
    Screen screen_;
    Config config_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<AudioService> audio_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<QualitySettings> quality_;
    std::unique_ptr<Ads> ads_;
    std::unique_ptr<Leaderboard> leaderboard_;
    std::unique_ptr<Browser> browser_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<CameraShake> cameraShake_;
    std::unique_ptr<ImmediateGui> gui_;
    std::unique_ptr<SceneManager> scenes_;
    bool shutDown_ = false;
    FramePacer* pacer_ = nullptr;
    // Last: freed first, while the services it may point at still stand.
    std::map<std::type_index, std::shared_ptr<void>> kept_;
};

}  // namespace cp
