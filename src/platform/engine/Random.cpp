/*
 * Spreads one 64-bit seed over four state words and derives integers and floats from them. Range
 * and value() draw through NextU32, which advances the shared state, so the order of calls shapes
 * the results.
 */
#include "platform/engine/Random.h"

namespace cp {

void Random::Seed(uint64_t seed) {
    for (auto& s : s_) {
        seed += 0x9e3779b97f4a7c15ULL;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        s = static_cast<uint32_t>(z ^ (z >> 31));
    }
    // An all-zero state would produce zeros forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

static inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t Random::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns before drawing, so an empty range leaves the sequence untouched.
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Scales by multiply and shift: with span 6, a draw of 0x80000000 gives offset 3.
    return static_cast<int>(minInclusive + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

// 24 bits fit a float exactly; dividing by 2^24 - 1 makes 1.0 reachable.
float Random::value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace cp
