#pragma once
// Sound holders: one audio-source field and no behaviour of their own; other components start
// and stop the source.
#include "platform/audio/Audio.h"
#include "platform/engine/Component.h"

namespace carpark {

class AudioEngineStart : public cp::Component {
public:
    cp::AudioSource* sound = nullptr;
};
class AudioTimer : public cp::Component {
public:
    cp::AudioSource* sound = nullptr;
};
class Audio_Coin : public cp::Component {
public:
    cp::AudioSource* coin = nullptr;
};
class Audio_Gearshift : public cp::Component {
public:
    cp::AudioSource* sound = nullptr;
};
class Audio_Hazards : public cp::Component {
public:
    cp::AudioSource* Sound = nullptr;
};
class Audio_Horn : public cp::Component {
public:
    cp::AudioSource* sound = nullptr;
};
class Audio_Click : public cp::Component {
public:
    cp::AudioSource* Click = nullptr;
};

/// Plays a holder's source from its beginning, if the scene gave it one.
inline void PlayFromStart(cp::AudioSource* s) {
    if (s) s->Play();
}

}  // namespace carpark
