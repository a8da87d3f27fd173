/*
 * Records a level as a tape of frame times, pointer events and steering values, and plays it back
 * by feeding the same inputs to a fresh load. SceneSwitched starts a tape when armed, or begins
 * playback; ReplaySystem then reports the points of the frame, so that Record can stamp events
 * with them and Dispatch can hand the events out there. AttemptEnded turns the tape into the one
 * Watch plays, and during playback FramesFor and BeginPacedFrame supply the frames. The state goes
 * from Recording through Starting to Playing, and Finish brings it back.
 */
#include "play/Replay.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "core/UiGroups.h"
#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace carpark {

namespace {

// The hash is only compared with others made in the same run, since tapes live in memory, so
// std::hash needs no fixed value across builds.
uint32_t NameTag(const cp::GameObject& o) { return static_cast<uint32_t>(std::hash<std::string>{}(o.name())); }

/// Marks where the frame is for the recording, and hands recorded events out at the same points
/// during a replay.
class ReplaySystem final : public cp::SceneSystem {
public:
    ReplaySystem(cp::Scene& s) : SceneSystem(s) {}
    // Set by SceneSwitched as soon as it has fetched the system; the callbacks below use it
    // unchecked.
    Replays* replays = nullptr;
    // Before the UI's pass: a replay's taps go in where the player's went.
    int order() const override { return -101; }
    void EarlyFrame() override {
        // Comes first: it adds the frame to the tape, so events recorded from the Early mark on
        // find their own frame as the last entry.
        replays->FrameBegan(scene());
        replays->Dispatch(scene(), ReplayPhase::Before);
        replays->MarkPhase(ReplayPhase::Early);
        replays->Dispatch(scene(), ReplayPhase::Early);
    }
    // A press made inside a step or after the steps goes in before every component of the game
    // runs there: where the autopilot (first in each pass) makes its presses.
    void BeginFixedStep() override {
        // Counted before the dispatch, so the first step of a frame is step 0.
        replays->StepBegan();
        replays->MarkPhase(ReplayPhase::Step);
        replays->Dispatch(scene(), ReplayPhase::Step);
    }
    void AfterFixedSteps() override {
        replays->MarkPhase(ReplayPhase::Late);
        replays->Dispatch(scene(), ReplayPhase::Late);
    }
    // From here until the next frame's Early mark, events count as Before and go to the coming
    // frame.
    void LateFrame() override { replays->MarkPhase(ReplayPhase::Before); }
};

}  // namespace

Replays& Replays::Of(cp::Engine& engine) {
    Replays& r = engine.Keep<Replays>();
    // Only the first call installs the hook. It chains to the handler set earlier, so that one
    // keeps running, and runs first.
    if (!r.engine_) {
        r.engine_ = &engine;
        auto previous = engine.scenes().onSceneSwitched;
        engine.scenes().onSceneSwitched = [&r, &engine, previous](int index) {
            if (previous) previous(index);
            if (cp::Scene* s = engine.activeScene()) r.SceneSwitched(*s);
        };
    }
    return r;
}

Replays::~Replays() {
    // The engine must not keep a pointer to a pacer that is gone.
    if (engine_ && engine_->framePacer() == this) engine_->SetFramePacer(nullptr);
}

// The state decides what a switch means. Starting: the replay's scene has arrived. Playing: the
// replay is broken off, and the code goes on to the recording part below. Recording: the old tape
// is dropped, and a new one begins only if Arm was called.
void Replays::SceneSwitched(cp::Scene& scene) {
    auto& sys = scene.System<ReplaySystem>();
    sys.replays = this;
    phase_ = ReplayPhase::Before;
    step_ = -1;
    if (state_ == State::Starting) {
        state_ = State::Playing;
        armed_ = false;
        recScene_ = &scene;
        // The fixed steps fall where they fell in the attempt.
        engine_->time().SetClocks(playing_->clocks);
        if (onPlaybackScene) onPlaybackScene(scene);
        return;
    }
    if (state_ == State::Playing) {
        // The replay's scene loaded another: the finished level went with that switch.
        engine_->log().Warning("replay: the replayed scene switched to another; the replay ends there");
        engine_->SetFramePacer(nullptr);
        engine_->prefs().EndSandbox();
        engine_->time().timeScale = 1.0f;
        engine_->audio().volume = 1.0f;
        state_ = State::Recording;
    }
    rec_.reset();
    recScene_ = nullptr;
    // Arming is used up here, so one Arm gives one recording at most.
    if (!std::exchange(armed_, false)) return;
    rec_ = std::make_unique<ReplayTape>();
    secondsRecorded_ = 0.0;
    rec_->buildIndex = scene.buildIndex();
    rec_->start = engine_->prefs().TakeSnapshot();
    rec_->timeScale = engine_->time().timeScale;
    rec_->volume = engine_->audio().volume;
    rec_->clocks = engine_->time().clocks();
    rec_->random = engine_->random();
    recScene_ = &scene;
    scene.System<cp::UiSystem>().onEvent = [this, &scene](cp::GameObject& target, cp::UiSystem::EventKind kind,
                                                          const cp::PointerEvent& e) { Record(scene, target, kind, e); };
}

void Replays::Record(const cp::Scene& scene, cp::GameObject& target, cp::UiSystem::EventKind kind,
                     const cp::PointerEvent& e) {
    // The handler stays on the scene after its attempt has ended, so events that come later, such
    // as taps on the finished panel, are dropped here.
    if (state_ != State::Recording || !rec_ || &scene != recScene_) return;
    const auto& objects = scene.objects();
    auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == &target; });
    if (it == objects.end()) return;
    ReplayTape::Event ev;
    const auto frames = static_cast<int32_t>(rec_->frames.size());
    // Between two frames an event belongs to the coming one.
    ev.frame = phase_ == ReplayPhase::Before ? frames : frames - 1;
    ev.phase = phase_;
    ev.step = phase_ == ReplayPhase::Step ? step_ : int16_t{-1};
    ev.kind = kind;
    ev.object = static_cast<uint32_t>(it - objects.begin());
    ev.nameTag = NameTag(target);
    ev.e = e;
    rec_->events.push_back(ev);
}

void Replays::FrameBegan(const cp::Scene& scene) {
    step_ = -1;
    if (&scene != recScene_) return;
    if (state_ != State::Recording || !rec_) return;
    const float dt = engine_->time().unscaledDeltaTime();
    secondsRecorded_ += static_cast<double>(dt);
    if (secondsRecorded_ > kMaxSeconds) {
        // Memory stays bounded through a long drive; such an attempt is not offered for watching.
        engine_->log().Info("replay: the attempt is longer than the replay keeps; it will not be offered");
        rec_.reset();
        recScene_ = nullptr;
        return;
    }
    rec_->frames.push_back(dt);
}

void Replays::Dispatch(cp::Scene& scene, ReplayPhase phase) {
    if (state_ != State::Playing || &scene != recScene_ || !playing_) return;
    // frame_ counts the frames begun, so the running one has the index before it.
    const int32_t f = frame_ - 1;
    const auto& events = playing_->events;
    auto& ui = scene.System<cp::UiSystem>();
    while (nextEvent_ < events.size()) {
        const ReplayTape::Event& e = events[nextEvent_];
        // Events still to come stay queued. One whose moment has already passed gets through these
        // checks, fails onTime below and ends the replay.
        if (e.frame > f || (e.frame == f && e.phase > phase)) break;
        if (e.frame == f && e.phase == phase && phase == ReplayPhase::Step && e.step > step_) break;
        // Advanced before delivery, so an event is handed out at most once per playback, whatever
        // its handler sets off.
        ++nextEvent_;
        const bool onTime = e.frame == f && e.phase == phase && (phase != ReplayPhase::Step || e.step == step_);
        const auto& objects = scene.objects();
        // The recorded index may lie beyond the replayed scene's list; the null then counts as a
        // mismatch.
        cp::GameObject* o = e.object < objects.size() ? objects[e.object].get() : nullptr;
        if (onTime && o && NameTag(*o) == e.nameTag && ui.Deliver(*o, e.kind, e.e)) continue;
        // The replayed scene no longer matches the recording: stop rather than show another drive.
        desync_ = true;
        engine_->log().ErrorOnce("Replay.desync", "replay: the replayed level went another way than the attempt at frame " +
                                                      std::to_string(f) + "; back to the panel");
        return;
    }
}

float Replays::Steering(float live) {
    if (state_ == State::Playing) {
        // Values are matched by call order alone: each call takes the next one, so the controls
        // must call once per step, as they did while recording. After the last value the live
        // steering passes through.
        if (!playing_ || nextSteer_ >= playing_->steering.size()) return live;
        return playing_->steering[nextSteer_++];
    }
    if (state_ == State::Recording && rec_) rec_->steering.push_back(live);
    return live;
}

void Replays::AttemptEnded() {
    // A second call for the same attempt finds no tape and leaves the stored one alone.
    if (state_ != State::Recording || !rec_) return;
    rec_->finished = true;
    last_ = std::move(rec_);
    recScene_ = nullptr;
}

bool Replays::Watch() {
    if (!CanWatch() || !engine_ || !engine_->activeScene()) return false;
    // Shared, not moved: last_ keeps the tape, so the same attempt can be watched again.
    playing_ = last_;
    state_ = State::Starting;
    frame_ = 0;
    nextEvent_ = 0;
    nextSteer_ = 0;
    skip_ = false;
    desync_ = false;
    speed = 1;
    secondsPlayed_ = 0.0;
    secondsTotal_ = 0.0;
    for (float f : playing_->frames) secondsTotal_ += static_cast<double>(f);
    rec_.reset();
    recScene_ = nullptr;
    // The finished level's own time scale, volume and clocks, kept for Finish because the replay
    // overwrites them.
    realTimeScale_ = engine_->time().timeScale;
    realVolume_ = engine_->audio().volume;
    realClocks_ = engine_->time().clocks();
    Silence(*engine_->activeScene(), true);
    // Opened before BeginPacedFrame restores the attempt's snapshot; without it that restore would
    // replace the player's real state.
    engine_->prefs().BeginSandbox();
    engine_->scenes().LoadSceneBeside(playing_->buildIndex);
    engine_->SetFramePacer(this);
    return true;
}

int Replays::FramesFor(float) {
    // A single frame, whatever the speed, as the scene switch falls in it.
    if (state_ == State::Starting) return 1;
    if (state_ != State::Playing) return 0;
    const auto total = static_cast<int32_t>(playing_->frames.size());
    if (skip_ || desync_ || frame_ >= total) {
        Finish();
        return 0;
    }
    // Never runs past the tape: at speed 2 with 101 frames, 100 of them begun, it asks for 1.
    return std::min(std::max(speed, 1), total - frame_);
}

float Replays::BeginPacedFrame() {
    if (state_ == State::Starting) {
        // The attempt's state and clock as its scene began; the switch comes in this frame.
        engine_->prefs().Restore(*playing_->start);
        engine_->random() = playing_->random;
        engine_->time().timeScale = playing_->timeScale;
        engine_->audio().volume = playing_->volume;
    }
    step_ = -1;
    phase_ = ReplayPhase::Before;
    // The Starting frame takes a recorded time as well, so a tape needs at least one frame to be
    // played.
    const float dt = playing_->frames[static_cast<size_t>(frame_++)];
    secondsPlayed_ += static_cast<double>(dt);
    return dt;
}

void Replays::Finish() {
    // Given up first, so the engine no longer asks the replay for frames.
    engine_->SetFramePacer(nullptr);
    // At the start of a frame, outside any walk of the tree: the replay goes (its goodbyes still
    // sandboxed) and the finished level comes back before anything runs.
    engine_->scenes().ReturnToSetAside();
    engine_->scenes().ProcessPending();
    engine_->prefs().EndSandbox();
    // Put back as Watch found them: a level that was frozen behind its panel returns frozen.
    engine_->time().timeScale = realTimeScale_;
    engine_->time().SetClocks(realClocks_);
    engine_->audio().volume = realVolume_;
    if (cp::Scene* s = engine_->activeScene()) Silence(*s, false);
    state_ = State::Recording;
    recScene_ = nullptr;
    // Only the playback's hold on the tape ends; last_ still has it.
    playing_.reset();
    skip_ = false;
}

void Replays::Silence(cp::Scene& scene, bool silent) {
    // A scene set aside runs no audio system: its loops would hold their last note.
    auto& backend = engine_->audio().backend();
    for (cp::AudioSource* s : scene.FindObjectsOfType<cp::AudioSource>()) {
        if (!s->isPlaying()) continue;
        if (silent) backend.Stop(*s);
        else if (s->loop) backend.Play(*s);
    }
}

void WatchReplayButton::Update() {
    // CanWatch is false while a replay plays, so the button is also hidden then.
    if (own) own->SetEnabled(panel && panel->enabled() && Replays::Of(engine()).CanWatch());
}

void WatchReplayButton::Watch() { Replays::Of(engine()).Watch(); }

namespace {
// Minutes and two-digit seconds: 65 gives "1:05" and 600 gives "10:00".
void AppendClock(std::string& out, int s) {
    out += std::to_string(s / 60);
    out += s % 60 < 10 ? ":0" : ":";
    out += std::to_string(s % 60);
}
}  // namespace

void ReplayBarText::Update() {
    const Replays& r = Replays::Of(engine());
    if (progress) {
        // Cut to whole seconds, so the text is rebuilt about once per second of the attempt and
        // not on every frame.
        const int played = static_cast<int>(r.secondsPlayed()), total = static_cast<int>(r.secondsTotal());
        if (played != shownPlayed_ || total != shownTotal_ || shown_.empty()) {
            shown_ = "REPLAY  ";
            AppendClock(shown_, played);
            shown_ += " / ";
            AppendClock(shown_, total);
            shownPlayed_ = played;
            shownTotal_ = total;
        }
        ui::SetText(progress, shown_);
    }
    if (speedLabel) {
        const char* caption = r.speed >= 2 ? "SPEED x2" : "SPEED x1";
        // Assigned only when it differs, so an unchanged caption is not written every frame.
        if (speedLabel->text != caption) speedLabel->text = caption;
    }
}

}  // namespace carpark
