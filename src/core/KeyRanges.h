#pragma once
// Stored ints the game indexes or counts with: a value outside its range (a file edited by hand,
// a value from an old bug) reads as the key's default when a game starts, and the command line
// and scripts refuse to write one.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Keys.h"
#include "core/Levels.h"

namespace carpark {

struct IntRange {
    cp::IntKey key;
    int32_t lo, hi;
    std::string_view what;  ///< "a level number"
    bool Holds(int32_t v) const { return v >= lo && v <= hi; }
    /// "a level number 0 to 16"
    std::string Text() const { return std::string(what) + " " + std::to_string(lo) + " to " + std::to_string(hi); }
};

inline constexpr IntRange kIntRanges[] = {
    // "Level" + 1 is the next level, and every level fact is looked up by it.
    {keys::Level, 0, kLevelCount - 1, "a level number"},
};

/// The range a stored int of this key must keep, or null for a key without one.
inline const IntRange* IntRangeOf(std::string_view key) {
    for (const auto& r : kIntRanges)
        if (r.key.name == key) return &r;
    return nullptr;
}

}  // namespace carpark
