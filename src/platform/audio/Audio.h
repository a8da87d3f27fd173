#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace cp {

class AudioSource;

/// The mix: every sound goes down one named path, and each path has a gain a setting can drive.
enum class AudioBus : uint8_t {
    World,      ///< the car and the world: the effects setting and the pause volume
    Interface,  ///< clicks, warnings and stings: the effects setting only, so a panel that
                ///< pauses the game is still heard opening
    Music,      ///< the music setting only
};

/// What each path's gain is now.
struct BusGains {
    float world = 1.0f;
    float interface = 1.0f;
    float music = 1.0f;
    float Of(AudioBus b) const { return b == AudioBus::Music ? music : b == AudioBus::Interface ? interface : world; }
    bool operator==(const BusGains&) const = default;
};

/// Where sound goes: OpenAL in the window build, nothing in the null back end.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// True when the back end needs clip samples (the null one does not).
    virtual bool wantsSamples() const = 0;
    virtual void Play(AudioSource& s) = 0;
    virtual void Stop(AudioSource& s) = 0;
    /// Called once per frame for every playing source after its state was advanced.
    virtual void Update(AudioSource& s) = 0;
    virtual void Forget(AudioSource& s) = 0;
    virtual void SetListener(Vec3 position, Quat rotation, const BusGains& gains) = 0;
};

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    bool wantsSamples() const override { return false; }
    void Play(AudioSource&) override {}
    void Stop(AudioSource&) override {}
    void Update(AudioSource&) override {}
    void Forget(AudioSource&) override {}
    void SetListener(Vec3, Quat, const BusGains&) override {}
};

/// The engine's audio service: the mix's gains (which outlive scene loads), the back end and the
/// clips.
class AudioService {
public:
    AudioService();
    ~AudioService();
    /// Global volume of the world's sounds 0..1; the pause and end-of-level panels set it to 0.
    float volume = 1.0f;
    /// The player's settings 0..1: every sound but the music, and the music.
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    BusGains gains() const { return {effectsVolume * volume, effectsVolume, musicVolume}; }

    AudioBackend& backend() { return *backend_; }
    void SetBackend(std::unique_ptr<AudioBackend> b);
    ClipLibrary& clips() { return clips_; }

private:
    std::unique_ptr<AudioBackend> backend_;
    ClipLibrary clips_;
};

/// A sound player on an object. The state a test reads (playing, pitch, volume, position) is kept
/// here, whatever the back end.
class AudioSource : public Component {
public:
    ~AudioSource() override;
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    float dopplerLevel = 1.0f;
    float minDistance = 1.0f;    // metres
    float maxDistance = 500.0f;  // metres
    /// 0 = plain 2D sound at its own gain (UI clicks, music, the driver's horn and indicator),
    /// 1 = positioned in the world.
    float spatialBlend = 0.0f;
    AudioBus bus = AudioBus::World;

    /// Plays from the start (a playing source restarts).
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Playback position, seconds.
    float time() const { return time_; }
    void SetTime(float seconds);
    /// How many times Play() was called (tests).
    int playCount() const { return playCount_; }

    void Start() override;
    void OnDisable() override;

    // ---- advanced by the scene's audio system ----
    void Advance(float dt);
    /// Back-end handle (OpenAL source id), 0 when none.
    uint32_t backendHandle = 0;

private:
    bool playing_ = false;
    float time_ = 0.0f;
    int playCount_ = 0;
};

/// Advances every playing source once per frame and hands it to the back end.
class AudioSystem final : public SceneSystem {
public:
    explicit AudioSystem(Scene& s) : SceneSystem(s) {}
    int order() const override { return 100; }
    void LateFrame() override;
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);

private:
    std::vector<AudioSource*> sources_;
};

}  // namespace cp
