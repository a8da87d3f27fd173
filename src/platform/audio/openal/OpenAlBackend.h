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
    /// A source's gain is its volume times its path's gain.
    void SetListener(Vec3 position, Quat rotation, const BusGains& gains) override;

    /// Gain last given to the AL source of `s` (tests and the mixer read-out); 0 when it has none.
    float EffectiveGain(const AudioSource& s) const;
    /// Seconds of sound the device has mixed since it opened (its own clock, not the wall's), so a
    /// recording can be lined up with the game; negative when the device cannot tell.
    double MixedSeconds() const;

private:
    OpenAlBackend() = default;
    unsigned BufferFor(const AudioClip& clip);
    void Apply(AudioSource& s, unsigned src);

    void* device_ = nullptr;
    void* context_ = nullptr;
    BusGains gains_;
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
