#pragma once
#include <cstdint>

namespace cp {

/// Seedable random numbers (SplitMix64 → xoshiro128**), identical on every platform.
class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1].
    float value();

private:
    uint32_t s_[4] = {};
};

}  // namespace cp
