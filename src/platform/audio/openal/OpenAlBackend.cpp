/*
 * Plays AudioSource objects through OpenAL. Open must succeed first, because the AL calls here act
 * on the context it makes current. Play gives a source its AL voice and binds the buffer that
 * BufferFor fills from the clip; Update then pushes changed settings through Apply, or plays again
 * when the clip or its sample count differs. Voices are keyed by the address of the AudioSource,
 * so Forget has to run before that object goes away.
 */
#include "platform/audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace cp {

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(Log& log) {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        log.Info("sound: no audio device, playing silently");
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        // A device cannot be closed while it still has a context, so the context goes first.
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        log.Info("sound: the audio device would not start, playing silently");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    b->device_ = dev;
    b->context_ = ctx;
    // Gain falls as reference / distance between the two distances set in Apply: with a reference
    // of 2, a source 8 away plays at 0.25.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return b;
}

OpenAlBackend::~OpenAlBackend() {
    // Sources go before buffers, since AL refuses to delete a buffer that a source still holds.
    for (auto& [s, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
        s->backendHandle = 0;
    }
    for (auto& [c, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(static_cast<ALCcontext*>(context_));
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlBackend::BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    // A clip re-made with samples keeps its address; a new sample count means new data.
    if (it != buffers_.end() && it->second.samples == clip.samples.size()) return it->second.id;
    // Buffer 0 is AL's "no buffer", so a source bound to it has nothing to play.
    if (clip.samples.empty()) return 0;
    ALuint id = 0;
    if (it != buffers_.end()) {
        id = it->second.id;
    } else {
        alGenBuffers(1, &id);
    }
    alBufferData(id, AL_FORMAT_MONO16, clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * sizeof(int16_t)),
                 clip.sampleRate);
    buffers_[&clip] = {id, clip.samples.size()};
    return id;
}

void OpenAlBackend::Apply(AudioSource& s, unsigned src) {
    const float gain = s.volume * gains_.Of(s.bus);
    alSourcef(src, AL_GAIN, std::clamp(gain, 0.0f, 4.0f));
    // AL refuses a pitch of 0; a standing source just goes quiet instead.
    alSourcef(src, AL_PITCH, std::clamp(s.pitch, 0.01f, 4.0f));
    alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    // The blend is a switch, not a mix: 0.4 plays flat, 0.5 is fully placed in the world.
    bool world = s.spatialBlend >= 0.5f;
    alSourcei(src, AL_SOURCE_RELATIVE, world ? AL_FALSE : AL_TRUE);
    if (world) {
        Vec3 p = s.gameObject().transform().position();
        alSource3f(src, AL_POSITION, p.x, p.y, -p.z);
        alSourcef(src, AL_REFERENCE_DISTANCE, std::max(0.01f, s.minDistance));
        // The maximum never drops below minDistance: a minimum of 5 with a maximum of 2 gives 5.
        alSourcef(src, AL_MAX_DISTANCE, std::max(s.minDistance, s.maxDistance));
        alSourcef(src, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // Relative to the listener, the origin is the listener's own position, so moving or
        // turning has no effect.
        alSource3f(src, AL_POSITION, 0, 0, 0);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void OpenAlBackend::Play(AudioSource& s) {
    if (!s.clip) return;
    auto it = voices_.find(&s);
    if (it == voices_.end()) {
        ALuint src = 0;
        alGenSources(1, &src);
        if (alGetError() != AL_NO_ERROR) return;  // out of voices: this sound stays silent
        it = voices_.emplace(&s, Voice{src, nullptr, 0}).first;
        s.backendHandle = src;
    }
    Voice& v = it->second;
    // AL rejects a new buffer on a playing source.
    alSourceStop(v.source);
    // Rebind on every play: the clip may have been re-made with samples since.
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(*s.clip)));
    // Holding the clip also keeps its address, the key in buffers_, from being reused by a
    // different clip.
    heldClips_[s.clip.get()] = s.clip;
    v.bound = s.clip.get();
    // Update compares against this count: a clip bound with 0 samples is played again once 22050
    // have arrived.
    v.boundSamples = s.clip->samples.size();
    Apply(s, v.source);
    alSourcef(v.source, AL_SEC_OFFSET, s.time());
    alSourcePlay(v.source);
}

void OpenAlBackend::Stop(AudioSource& s) {
    auto it = voices_.find(&s);
    // The voice stays in the map, so the next Play reuses its AL source.
    if (it != voices_.end()) alSourceStop(it->second.source);
}

void OpenAlBackend::Update(AudioSource& s) {
    auto it = voices_.find(&s);
    if (it == voices_.end()) {
        // If no AL source could be had, each later Update tries again.
        Play(s);
        return;
    }
    // Another clip, or this one's samples have arrived: on from where the source is now.
    if (s.clip.get() != it->second.bound || s.clip->samples.size() != it->second.boundSamples) {
        Play(s);
        return;
    }
    Apply(s, it->second.source);
}

void OpenAlBackend::Forget(AudioSource& s) {
    auto it = voices_.find(&s);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    s.backendHandle = 0;
    voices_.erase(it);
}

void OpenAlBackend::SetListener(Vec3 position, Quat rotation, const BusGains& gains) {
    // Our world is left-handed (z forward); AL's is right-handed, so z flips.
    Vec3 f = rotation * Vec3::Forward();
    Vec3 u = rotation * Vec3::Up();
    ALfloat orient[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    alListenerfv(AL_ORIENTATION, orient);
    if (!(gains == gains_)) {
        // Stored before the loop because Apply reads gains_.
        gains_ = gains;
        for (auto& [src, v] : voices_) Apply(*src, v.source);
    }
}

// Reads the clamped gain back from AL; distance attenuation is not part of it.
float OpenAlBackend::EffectiveGain(const AudioSource& s) const {
    auto it = voices_.find(const_cast<AudioSource*>(&s));
    if (it == voices_.end()) return 0.0f;
    ALfloat g = 0.0f;
    alGetSourcef(it->second.source, AL_GAIN, &g);
    return g;
}

double OpenAlBackend::MixedSeconds() const {
    auto* dev = static_cast<ALCdevice*>(device_);
    if (!alcIsExtensionPresent(dev, "ALC_SOFT_device_clock")) return -1.0;
    auto get = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(dev, "alcGetInteger64vSOFT"));
    if (!get) return -1.0;
    ALCint64SOFT ns = 0;
    get(dev, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
    // The clock counts nanoseconds: 1500000000 becomes 1.5.
    return static_cast<double>(ns) * 1e-9;
}

}  // namespace cp
