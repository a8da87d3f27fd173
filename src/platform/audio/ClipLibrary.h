#pragma once
// The named sound clips of a run, made by a synth function on first use and kept. Making every
// clip's samples takes a good part of a second on a phone, so they can be made on a worker
// thread instead of on the way to the first frame: until a clip's samples are in, its length is
// known (the game's timing uses it) and it plays silent.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace cp {

class ClipLibrary {
public:
    /// Makes a clip by name: with samples, or only its length. Called on the worker thread too,
    /// so it must not touch shared state.
    using Synth = std::function<AudioClip(std::string_view name, bool withSamples)>;

    ClipLibrary() = default;
    /// Waits for the clip being made, if any; the rest are not made.
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    /// The clip of that name; an unknown name gives a short silent clip. The same object for the
    /// whole run: samples made later fill it in place, so sources keep their pointers.
    std::shared_ptr<AudioClip> Get(std::string_view name);
    void SetSynth(Synth s) { synth_ = std::move(s); }
    void SetWantSamples(bool w) { wantSamples_ = w; }
    bool wantsSamples() const { return wantSamples_; }

    /// Makes the samples of these clips on a worker thread, in this order. Get gives them at once
    /// with their lengths only; the samples join them at a Collect or a Finish.
    void MakeInBackground(const std::vector<std::string_view>& names);
    /// Gives the samples the worker has finished to their clips. Game thread, once a frame.
    void Collect();
    /// The clip's samples now, for a sound that must be heard from its start: the worker's when
    /// finished, waited for while it makes them, else made on this thread.
    void Finish(AudioClip& clip);
    /// Clips queued or being made, not yet collected.
    size_t pending() const;

private:
    struct Job {
        std::string name;
        enum class State { Queued, Making, Done } state = State::Queued;
        AudioClip result;
    };
    void Work(const Synth& synth);
    Job* JobOf(std::string_view name);  // under the lock
    std::shared_ptr<AudioClip>& Slot(std::string_view name);
    void TakeResult(Job& job);  // under the lock; removes the job

    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    Synth synth_;
    bool wantSamples_ = false;

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::unique_ptr<Job>> jobs_;  // queued, being made or finished; under the lock
    bool stopping_ = false;
    bool noWorker_ = false;  // no thread could start: Collect makes one clip a frame instead
    std::thread worker_;
};

}  // namespace cp
