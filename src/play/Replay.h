#pragma once
// The replay of the last attempt. Every scene is recorded from the frame it switches in: the
// frame times, the pointer events its elements were handed (with where in the frame they came)
// and the steering the driver controls fed the car each step, over a copy of the player's state
// and clock as the scene began. When a level's complete or failed panel opens, that attempt
// becomes the one to watch. Watching sets the finished level aside, plays the recording in a
// fresh load of the scene on a sandboxed store (nothing it earns or spends is kept), then gives
// the finished level back as it was left. The engine is deterministic, so the replay ends with
// the bays, health and time of the attempt.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiSystem.h"

namespace cp {
class Scene;
class GameObject;
class Image;
class Text;
}  // namespace cp

namespace carpark {

/// Where in a frame an event reached its element: before the frame's UI pass, in it, inside a
/// fixed step, or after the steps (Update, routines, LateUpdate).
enum class ReplayPhase : uint8_t { Before, Early, Step, Late };

struct ReplayTape {
    struct Event {
        int32_t frame = 0;
        int16_t step = -1;  // fixed step within the frame, for ReplayPhase::Step
        ReplayPhase phase = ReplayPhase::Early;
        cp::UiSystem::EventKind kind = cp::UiSystem::EventKind::Down;
        uint32_t object = 0;   // index in the scene's object list when it happened
        uint32_t nameTag = 0;  // the object's name, hashed: a check that the index still fits
        cp::PointerEvent e;
    };
    int buildIndex = -1;
    std::shared_ptr<const cp::Prefs::Snapshot> start;
    float timeScale = 1.0f;
    float volume = 1.0f;
    cp::Time::Clocks clocks;
    cp::Random random;
    std::vector<float> frames;  // unscaled frame times, seconds
    std::vector<Event> events;
    std::vector<float> steering;  // one per step the driver controls drove
    bool finished = false;        // ended on the complete or failed panel
};

/// Kept in the engine (Replays::Of): the recording under way and the last finished attempt.
class Replays final : public cp::FramePacer {
public:
    enum class State { Recording, Starting, Playing };

    /// The engine's one instance, hooked into its scene switches on first use.
    static Replays& Of(cp::Engine& engine);
    ~Replays() override;

    State state() const { return state_; }
    bool playing() const { return state_ != State::Recording; }
    /// A finished attempt is held and nothing plays.
    bool CanWatch() const { return last_ && state_ == State::Recording; }
    const ReplayTape* last() const { return last_.get(); }
    /// The recording of the running scene (tests read it), or null.
    const ReplayTape* recording() const { return rec_.get(); }

    /// The level's complete or failed panel opened in this frame: the attempt is the one to watch.
    /// Nothing during a replay.
    void AttemptEnded();
    /// Plays the last finished attempt from the next frame; false when there is none.
    bool Watch();
    /// Back to the finished level at the start of the next frame.
    void Skip() { skip_ = true; }
    /// 1 or 2 recorded frames per displayed frame.
    int speed = 1;
    /// Frames of the replay played so far, and in all.
    int32_t framesPlayed() const { return frame_; }
    int32_t framesTotal() const { return playing_ ? static_cast<int32_t>(playing_->frames.size()) : 0; }
    /// Seconds of the attempt shown so far, and its length.
    double secondsPlayed() const { return secondsPlayed_; }
    double secondsTotal() const { return secondsTotal_; }

    /// For the driver controls, once per step: the steering they feed the car, recorded, or the
    /// recorded one in its place during a replay.
    float Steering(float live);

    // ---- the engine's clock while a replay plays ----
    int FramesFor(float unscaledDt) override;
    float BeginPacedFrame() override;

    // ---- used by the scene's replay system ----
    void Record(const cp::Scene& scene, cp::GameObject& target, cp::UiSystem::EventKind kind, const cp::PointerEvent& e);
    void FrameBegan(const cp::Scene& scene);
    void MarkPhase(ReplayPhase phase) { phase_ = phase; }
    void StepBegan() { ++step_; }
    /// Hands the recorded events of this point of the frame to their elements.
    void Dispatch(cp::Scene& scene, ReplayPhase phase);

    /// The scene being built is a level: the next switch starts a recording (nothing else is
    /// recorded, the menu included).
    void Arm() { armed_ = true; }
    /// An attempt longer than this is not kept: the recording stops and there is nothing to watch.
    static constexpr double kMaxSeconds = 600.0;

    /// Fired when a replay's scene switches in, to show its bar over hidden controls.
    std::function<void(cp::Scene&)> onPlaybackScene;

private:
    void SceneSwitched(cp::Scene& scene);
    void Finish();
    void Silence(cp::Scene& scene, bool silent);

    cp::Engine* engine_ = nullptr;
    State state_ = State::Recording;
    std::unique_ptr<ReplayTape> rec_;
    std::shared_ptr<const ReplayTape> last_;
    std::shared_ptr<const ReplayTape> playing_;
    ReplayPhase phase_ = ReplayPhase::Before;
    int16_t step_ = -1;
    int32_t frame_ = 0;     // playback: frames begun
    size_t nextEvent_ = 0;  // playback: the first event not yet handed out
    size_t nextSteer_ = 0;
    double secondsPlayed_ = 0.0, secondsTotal_ = 0.0;
    bool skip_ = false;
    bool armed_ = false;
    double secondsRecorded_ = 0.0;
    bool desync_ = false;
    float realTimeScale_ = 0.0f, realVolume_ = 0.0f;
    cp::Time::Clocks realClocks_;
    const cp::Scene* recScene_ = nullptr;
};

/// The complete or failed panel's "WATCH REPLAY": shown with the panel's box while there is an
/// attempt to watch.
class WatchReplayButton : public cp::Component {
public:
    cp::Image* panel = nullptr;
    cp::Image* own = nullptr;
    void Update() override;
    void Watch();
};

/// The replay bar's read-outs: how far the replay is, and the speed on its button.
class ReplayBarText : public cp::Component {
public:
    cp::Text* progress = nullptr;
    cp::Text* speedLabel = nullptr;
    void Update() override;

private:
    // The clock text of the whole seconds last shown: rebuilt only when one of them changes.
    int shownPlayed_ = -1, shownTotal_ = -1;
    std::string shown_;
};

}  // namespace carpark
