/*
 * Keeps the playback state of each source apart from the back end that makes it audible. Play
 * registers a source with its scene's AudioSystem, whose LateFrame advances the clock, passes the
 * source to the back end and drops it once it has ended. Back end and clips belong to the
 * engine-wide AudioService, so a source reaches them through the engine.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace cp {

AudioService::AudioService() : backend_(std::make_unique<NullAudioBackend>()) {}
AudioService::~AudioService() = default;

void AudioService::SetBackend(std::unique_ptr<AudioBackend> b) {
    backend_ = b ? std::move(b) : std::make_unique<NullAudioBackend>();
    // Whether clips need samples follows the back end, so InstallSynth, which reads this flag, has
    // to run after the back end is chosen.
    clips_.SetWantSamples(backend_->wantsSamples());
}

AudioSource::~AudioSource() {
    if (auto* sys = scene().FindSystem<AudioSystem>()) sys->Unregister(this);
    engine().audio().backend().Forget(*this);
}

void AudioSource::Play() {
    // A one-shot is heard from its start: its samples are made now if they are still on their
    // way. A loop starts silent and joins in where it would be once they arrive.
    ClipLibrary& clips = engine().audio().clips();
    if (clip && !loop && clips.wantsSamples() && clip->samples.empty()) clips.Finish(*clip);
    playing_ = true;
    time_ = 0.0f;
    ++playCount_;
    scene().System<AudioSystem>().Register(this);
    engine().audio().backend().Play(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    time_ = 0.0f;
    engine().audio().backend().Stop(*this);
}

void AudioSource::SetTime(float seconds) {
    float len = clip ? clip->length : 0.0f;
    time_ = len > 0.0f ? std::clamp(seconds, 0.0f, len) : 0.0f;
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Advance(float dt) {
    if (!playing_) return;
    float len = clip ? clip->length : 0.0f;
    time_ += dt * std::max(0.0f, pitch);
    // Without a length there is nothing to time: a one-shot ends at its first advance, a loop
    // keeps playing at 0.
    if (len <= 0.0f) {
        if (!loop) playing_ = false;
        time_ = 0.0f;
        return;
    }
    if (time_ >= len) {
        // The overshoot is kept: a 1 s loop at 0.98 advanced by 0.05 continues at 0.03.
        if (loop) time_ = std::fmod(time_, len);
        else {
            playing_ = false;
            time_ = 0.0f;
        }
    }
}

void AudioSystem::Register(AudioSource* s) {
    // A restarted source may still be listed; a second entry would advance it twice a frame.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::LateFrame() {
    scene().engine().audio().clips().Collect();
    auto& backend = scene().engine().audio().backend();
    float dt = scene().engine().time().unscaledDeltaTime();
    for (size_t i = 0; i < sources_.size();) {
        AudioSource* s = sources_[i];
        bool wasPlaying = s->isPlaying();
        s->Advance(dt);
        if (s->isPlaying()) {
            backend.Update(*s);
            ++i;
        } else {
            // Only a source that ran out in this Advance needs this; one ended by Stop has already
            // told the back end and is just removed.
            if (wasPlaying) backend.Stop(*s);
            sources_.erase(sources_.begin() + static_cast<long>(i));
        }
    }
}

}  // namespace cp
