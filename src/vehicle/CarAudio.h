#pragma once
// The engine sound: four looped recordings (low/high revs, on/off throttle) cross-faded by the
// drive model's revs and accelerator, and louder the harder the engine works.
#include <memory>

#include "platform/engine/Component.h"

namespace cp {
struct AudioClip;
class AudioSource;
}  // namespace cp

namespace carpark {

class CarController;

enum class EngineAudioOptions : int { Simple = 0, FourChannel = 1 };

class CarAudio : public cp::Component {
public:
    EngineAudioOptions engineSoundStyle = EngineAudioOptions::FourChannel;
    std::shared_ptr<cp::AudioClip> lowAccelClip, lowDecelClip, highAccelClip, highDecelClip;
    float pitchMultiplier = 1.0f;
    float lowPitchMin = 1.0f;
    float lowPitchMax = 6.0f;
    float highPitchMultiplier = 0.25f;
    float maxRolloffDistance = 500.0f;  // metres
    float dopplerLevel = 1.0f;
    bool useDoppler = true;
    /// Loudness off the throttle and at the bottom of the rev range, against full throttle at
    /// the top: an idling engine sits under the horn and the music, a revving one over them.
    float offThrottleLoudness = 0.7f;
    float lowRevsLoudness = 0.8f;

    cp::AudioSource* m_LowAccel = nullptr;
    cp::AudioSource* m_LowDecel = nullptr;
    cp::AudioSource* m_HighAccel = nullptr;
    cp::AudioSource* m_HighDecel = nullptr;
    bool m_StartedSound = false;
    CarController* m_CarController = nullptr;

    /// Starts the engine sound; only the engine-start control calls it.
    void StartSound();
    void Update() override;

    /// 0..1 of the engine's full voice for this accelerator and these revs.
    float Loudness(float accel, float revs) const;

private:
    cp::AudioSource* SetUpEngineAudioSource(const std::shared_ptr<cp::AudioClip>& clip);
};

}  // namespace carpark
