#pragma once
// Every sound of the game is made here in code, so the repository carries no audio files.
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace cp {

class AudioService;

/// Makes the named clip (mono, 22050 Hz). Without samples only the length is filled in, which is
/// all the null back end needs. An unknown name gives an empty clip (the library makes it silent).
AudioClip SynthesizeClip(std::string_view name, bool withSamples);

/// The names the synth knows, in a fixed order.
const std::vector<std::string_view>& SynthClipNames();

/// Sets the synth on the service's clip library and gives every known clip its length now. When
/// the back end plays samples, they are made on a worker thread, off the first frame's path:
/// the short sounds first, then the music.
void InstallSynth(AudioService& audio);

}  // namespace cp
