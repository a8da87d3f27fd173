#pragma once
#include "platform/engine/Component.h"

#include "platform/prefs/Prefs.h"

namespace carpark {

/// Hands the player's music and effects volumes ("MusicVolume", "EffectsVolume") to the mixer,
/// at its start and every frame, so a slider moved in the settings is heard at once and every
/// scene plays at the stored loudness. One in every scene.
class SoundMix : public cp::Component {
public:
    /// A stored volume as the mixer takes it: 0..1, never written reads full, a value that is no
    /// number (an edited file) reads full too.
    static float Level(const cp::Prefs& p, cp::FloatKey volume);

    void Start() override { Update(); }
    void Update() override;
};

}  // namespace carpark
