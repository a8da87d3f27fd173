#pragma once
#include "platform/engine/Component.h"

namespace cp {
class AudioSource;
}

namespace carpark {

/// Keeps the menu music at the volume the music setting asks for.
class Audio_Background : public cp::Component {
public:
    static constexpr float kMusicVolume = 0.25f;

    cp::AudioSource* sound = nullptr;

    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};

}  // namespace carpark
