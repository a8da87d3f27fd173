#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace cp {

/// A sound: mono 16-bit samples. Clips are synthesized in code (no binary assets).
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<int16_t> samples;
    /// Seconds; kept even when the samples are not made (the null back end needs only the length).
    float length = 0.0f;
};

}  // namespace cp
