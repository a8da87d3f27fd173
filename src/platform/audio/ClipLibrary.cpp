#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <system_error>

namespace cp {

namespace {

// What the library keeps of a made clip: a name and a usable length, whatever the synth gave.
void Complete(AudioClip& clip, std::string_view name) {
    if (clip.name.empty()) clip.name = std::string(name);
    if (clip.length <= 0.0f && !clip.samples.empty())
        clip.length = static_cast<float>(clip.samples.size()) / static_cast<float>(clip.sampleRate);
    if (clip.length <= 0.0f) clip.length = 0.25f;
}

}  // namespace

ClipLibrary::~ClipLibrary() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<AudioClip>& ClipLibrary::Slot(std::string_view name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) it = clips_.emplace(std::string(name), std::make_shared<AudioClip>()).first;
    return it->second;
}

std::shared_ptr<AudioClip> ClipLibrary::Get(std::string_view name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) {
        if (!wantSamples_ || !it->second->samples.empty()) return it->second;
        std::lock_guard lock(mutex_);
        if (JobOf(name)) return it->second;  // its samples are on their way
    }
    AudioClip clip;
    if (synth_) clip = synth_(name, wantSamples_);
    Complete(clip, name);
    std::shared_ptr<AudioClip>& slot = Slot(name);
    *slot = std::move(clip);
    return slot;
}

ClipLibrary::Job* ClipLibrary::JobOf(std::string_view name) {
    for (auto& j : jobs_)
        if (j->name == name) return j.get();
    return nullptr;
}

void ClipLibrary::MakeInBackground(const std::vector<std::string_view>& names) {
    if (!synth_) return;
    std::unique_lock lock(mutex_);
    for (std::string_view n : names) {
        auto it = clips_.find(n);
        if ((it != clips_.end() && !it->second->samples.empty()) || JobOf(n)) continue;
        // Its length now, so the game times it right before a sample exists.
        AudioClip lengthOnly = synth_(n, false);
        Complete(lengthOnly, n);
        *Slot(n) = std::move(lengthOnly);
        auto job = std::make_unique<Job>();
        job->name = std::string(n);
        jobs_.push_back(std::move(job));
    }
    // A worker still making a clip takes the new jobs after it; one that found nothing left has
    // ended and gives way to a new one.
    const bool busy = std::any_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->state == Job::State::Making; });
    lock.unlock();
    if (busy || noWorker_) return;
    if (worker_.joinable()) worker_.join();
    try {
        worker_ = std::thread(&ClipLibrary::Work, this, synth_);
    } catch (const std::system_error&) {
        // No threads here (a browser page): Collect makes the clips, one a frame.
        noWorker_ = true;
    }
}

void ClipLibrary::Work(const Synth& synth) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return;
        auto it = std::find_if(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->state == Job::State::Queued; });
        if (it == jobs_.end()) return;
        Job* job = it->get();
        job->state = Job::State::Making;
        lock.unlock();
        AudioClip clip = synth(job->name, true);
        lock.lock();
        job->result = std::move(clip);
        job->state = Job::State::Done;
        done_.notify_all();
    }
}

void ClipLibrary::TakeResult(Job& job) {
    AudioClip clip = std::move(job.result);
    Complete(clip, job.name);
    *Slot(job.name) = std::move(clip);
    std::erase_if(jobs_, [&](const auto& j) { return j.get() == &job; });
}

void ClipLibrary::Collect() {
    std::lock_guard lock(mutex_);
    if (noWorker_) {
        auto it = std::find_if(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->state == Job::State::Queued; });
        if (it != jobs_.end()) {
            (*it)->result = synth_((*it)->name, true);
            (*it)->state = Job::State::Done;
        }
    }
    for (size_t i = 0; i < jobs_.size();)
        if (jobs_[i]->state == Job::State::Done) TakeResult(*jobs_[i]);
        else ++i;
}

void ClipLibrary::Finish(AudioClip& clip) {
    std::unique_lock lock(mutex_);
    Job* job = JobOf(clip.name);
    if (!job) return;
    if (job->state == Job::State::Queued) {
        // Not started: made here rather than waiting behind the others.
        std::string name = job->name;
        std::erase_if(jobs_, [&](const auto& j) { return j.get() == job; });
        lock.unlock();
        AudioClip made = synth_(name, true);
        Complete(made, name);
        lock.lock();
        *Slot(name) = std::move(made);
        return;
    }
    done_.wait(lock, [&] { return job->state == Job::State::Done; });
    TakeResult(*job);
}

size_t ClipLibrary::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

}  // namespace cp
