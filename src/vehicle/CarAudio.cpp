/*
 * Plays the engine as looping sources whose pitch and volume are recomputed on every update from
 * the car's revs and accelerator. StartSound creates the sources and has to run first, since
 * Update returns at once until then. The simple style drives a single loop, while the four-channel
 * style blends four by two independent fades, revs and throttle.
 */
#include "vehicle/CarAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "vehicle/CarController.h"

namespace carpark {

// Call it once: every call adds new sources, and the earlier ones would play on with nothing
// adjusting them.
void CarAudio::StartSound() {
    m_CarController = gameObject().GetComponent<CarController>();
    m_HighAccel = SetUpEngineAudioSource(highAccelClip);
    if (engineSoundStyle == EngineAudioOptions::FourChannel) {
        m_LowAccel = SetUpEngineAudioSource(lowAccelClip);
        m_LowDecel = SetUpEngineAudioSource(lowDecelClip);
        m_HighDecel = SetUpEngineAudioSource(highDecelClip);
    }
    m_StartedSound = true;
}

cp::AudioSource* CarAudio::SetUpEngineAudioSource(const std::shared_ptr<cp::AudioClip>& clip) {
    auto& source = gameObject().AddComponent<cp::AudioSource>();
    source.clip = clip;
    // Silent until the first Update sets a volume, so the loop does not burst in at full level.
    source.volume = 0.0f;
    source.loop = true;
    source.spatialBlend = 1.0f;
    source.Play();
    // A random start point keeps the four loops from beating against each other.
    const float length = clip ? clip->length : 0.0f;
    source.SetTime(length > 0.0f ? engine().random().Range(0.0f, length) : 0.0f);
    source.minDistance = 5.0f;
    source.maxDistance = maxRolloffDistance;
    source.dopplerLevel = 0.0f;
    return &source;
}

float CarAudio::Loudness(float accel, float revs) const {
    const float a = cp::Clamp01(std::fabs(accel)), r = cp::Clamp01(revs);
    // Each factor rises from its floor to 1. With the default values, idling gives 0.7 * 0.8 =
    // 0.56, and half throttle at half revs gives 0.85 * 0.9 = 0.765.
    return (offThrottleLoudness + (1.0f - offThrottleLoudness) * a) * (lowRevsLoudness + (1.0f - lowRevsLoudness) * r);
}

void CarAudio::Update() {
    if (!m_StartedSound) return;
    if (!m_CarController || !m_HighAccel) return;
    const float revs = m_CarController->Revs();
    const float pitch = std::min(lowPitchMax, CarController::ULerp(lowPitchMin, lowPitchMax, revs));
    const float doppler = useDoppler ? dopplerLevel : 0.0f;
    const float loudness = Loudness(m_CarController->AccelInput(), revs);

    if (engineSoundStyle == EngineAudioOptions::Simple) {
        m_HighAccel->pitch = pitch * pitchMultiplier * highPitchMultiplier;
        m_HighAccel->dopplerLevel = doppler;
        m_HighAccel->volume = loudness;
        return;
    }
    // The other three sources exist only if the style was already four-channel when StartSound
    // ran.
    if (!m_LowAccel || !m_LowDecel || !m_HighDecel) return;

    m_LowAccel->pitch = pitch * pitchMultiplier;
    m_LowDecel->pitch = pitch * pitchMultiplier;
    m_HighAccel->pitch = pitch * highPitchMultiplier * pitchMultiplier;
    m_HighDecel->pitch = pitch * highPitchMultiplier * pitchMultiplier;

    float accFade = std::fabs(m_CarController->AccelInput());
    float decFade = 1.0f - accFade;
    // The low and high recordings overlap between 0.2 and 0.8 of the revs; at 0.5 both fades are
    // 0.5.
    float highFade = cp::InverseLerp(0.2f, 0.8f, revs);
    float lowFade = 1.0f - highFade;
    // Lifts the middle of a fade and leaves 0 and 1 alone: 0.5 becomes 0.75, which softens the dip
    // in loudness halfway through a blend.
    auto shape = [](float v) { return 1.0f - (1.0f - v) * (1.0f - v); };
    highFade = shape(highFade);
    lowFade = shape(lowFade);
    accFade = shape(accFade);
    decFade = shape(decFade);

    // Each volume is a rev fade times a throttle fade times the loudness. At half revs and half
    // throttle all four get 0.75 * 0.75 * 0.765, about 0.43.
    m_LowAccel->volume = lowFade * accFade * loudness;
    m_LowDecel->volume = lowFade * decFade * loudness;
    m_HighAccel->volume = highFade * accFade * loudness;
    m_HighDecel->volume = highFade * decFade * loudness;

    m_HighAccel->dopplerLevel = doppler;
    m_LowAccel->dopplerLevel = doppler;
    m_HighDecel->dopplerLevel = doppler;
    m_LowDecel->dopplerLevel = doppler;
}

}  // namespace carpark
