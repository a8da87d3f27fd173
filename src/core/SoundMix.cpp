/*
 * Copies both stored volumes into the audio service, each made fit by Level first.
 */
#include "core/SoundMix.h"

#include <algorithm>
#include <cmath>

#include "core/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

float SoundMix::Level(const cp::Prefs& p, cp::FloatKey volume) {
    const float v = p.GetFloat(volume, keys::kFullVolume);
    // Clamping alone would not bring a NaN into range. A stored 1.7 becomes 1; either infinity
    // reads full.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : keys::kFullVolume;
}

void SoundMix::Update() {
    cp::AudioService& audio = engine().audio();
    audio.musicVolume = Level(prefs(), keys::MusicVolume);
    audio.effectsVolume = Level(prefs(), keys::EffectsVolume);
}

}  // namespace carpark
