#pragma once
// Small helpers the parking-play components share: freezing the game and numbers for read-outs.
// Groups of widgets and objects are switched with core/UiGroups.h.
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/UiGroups.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace carpark::play {

/// Time scale and global volume together: 0 freezes and silences, 1 resumes.
inline void SetRunning(cp::Engine& e, bool running) {
    e.time().timeScale = running ? 1.0f : 0.0f;
    e.audio().volume = running ? 1.0f : 0.0f;
}

/// `prefix` followed by the decimal value, in a caller's buffer.
template <size_t N>
std::string_view PrefixedNumber(char (&buf)[N], std::string_view prefix, int32_t value) {
    size_t n = prefix.copy(buf, N);
    auto r = std::to_chars(buf + n, buf + N, value);
    return {buf, static_cast<size_t>(r.ptr - buf)};
}

}  // namespace carpark::play
