#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace cp {

std::shared_ptr<AudioClip> ClipLibrary::Get(std::string_view name) {
    auto it = clips_.find(name);
    if (it != clips_.end() && (!wantSamples_ || !it->second->samples.empty())) return it->second;
    AudioClip clip;
    if (synth_) clip = synth_(name, wantSamples_);
    if (clip.name.empty()) clip.name = std::string(name);
    if (clip.length <= 0.0f && !clip.samples.empty())
        clip.length = static_cast<float>(clip.samples.size()) / static_cast<float>(clip.sampleRate);
    if (clip.length <= 0.0f) clip.length = 0.25f;
    if (it != clips_.end()) {
        *it->second = std::move(clip);  // sources keep their pointers
        return it->second;
    }
    auto ptr = std::make_shared<AudioClip>(std::move(clip));
    clips_.emplace(std::string(name), ptr);
    return ptr;
}

AudioService::AudioService() : backend_(std::make_unique<NullAudioBackend>()) {}
AudioService::~AudioService() = default;

void AudioService::SetBackend(std::unique_ptr<AudioBackend> b) {
    backend_ = b ? std::move(b) : std::make_unique<NullAudioBackend>();
    clips_.SetWantSamples(backend_->wantsSamples());
}

AudioSource::~AudioSource() {
    if (auto* sys = scene().FindSystem<AudioSystem>()) sys->Unregister(this);
    engine().audio().backend().Forget(*this);
}

void AudioSource::Play() {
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
    if (len <= 0.0f) {
        if (!loop) playing_ = false;
        time_ = 0.0f;
        return;
    }
    if (time_ >= len) {
        if (loop) time_ = std::fmod(time_, len);
        else {
            playing_ = false;
            time_ = 0.0f;
        }
    }
}

void AudioSystem::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::LateFrame() {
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
            if (wasPlaying) backend.Stop(*s);
            sources_.erase(sources_.begin() + static_cast<long>(i));
        }
    }
}

}  // namespace cp
