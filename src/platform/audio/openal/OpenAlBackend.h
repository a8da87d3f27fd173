#pragma once
// Sound through OpenAL Soft: one AL source per AudioSource, one AL buffer per clip.
#include <map>
#include <memory>

#include "platform/audio/Audio.h"

namespace cp {

class Log;

class OpenAlBackend final : public AudioBackend {
public:
    /// Opens the default device; null (and one log line) when there is none.
    static std::unique_ptr<OpenAlBackend> Open(Log& log);
    ~OpenAlBackend() override;

    const char* name() const override { return "openal"; }
    bool wantsSamples() const override { return true; }
    void Play(AudioSource& s) override;
    void Stop(AudioSource& s) override;
    void Update(AudioSource& s) override;
    void Forget(AudioSource& s) override;
    /// The game's pause volume applies to every sound but the music, which follows its own
    /// setting (the music source's volume).
    void SetListener(Vec3 position, Quat rotation, float globalVolume) override;

    /// Gain last given to the AL source of `s` (tests and the mixer read-out); 0 when it has none.
    float EffectiveGain(const AudioSource& s) const;

private:
    OpenAlBackend() = default;
    unsigned BufferFor(const AudioClip& clip);
    void Apply(AudioSource& s, unsigned src);

    void* device_ = nullptr;
    void* context_ = nullptr;
    float globalVolume_ = 1.0f;
    struct Buffer {
        unsigned id;
        size_t samples;
    };
    std::map<const AudioClip*, Buffer> buffers_;
    // The source owns no clip: keep each buffer's clip alive while a source may use it.
    std::map<const AudioClip*, std::shared_ptr<AudioClip>> heldClips_;
    struct Voice {
        unsigned source;
        const AudioClip* bound;
        size_t boundSamples;  // a clip still without samples plays silent until they arrive
    };
    std::map<AudioSource*, Voice> voices_;
};

}  // namespace cp
