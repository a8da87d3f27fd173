#pragma once
// Stored ints the game indexes or counts with: a value outside its range (a file edited by hand,
// a value from an old bug) reads as the key's default when a game starts, and the command line
// and scripts refuse to write one.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"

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

/// Ints stored out of their range become the key's default (0), with one log line each; run when a
/// game opens its store.
inline void ResetOutOfRange(cp::Prefs& prefs, cp::Log& log) {
    for (const IntRange& r : kIntRanges) {
        if (!prefs.HasKey(r.key.name)) continue;
        const int32_t v = prefs.GetInt(r.key);
        if (r.Holds(v)) continue;
        log.Error("the stored " + std::string(r.key.name) + " " + std::to_string(v) + " is not " + r.Text() +
                  "; it reads as 0");
        prefs.SetInt(r.key, 0);
    }
}

}  // namespace carpark
