#pragma once
// Small helpers the parking-play components share: switching groups of widgets and objects,
// freezing the game, and writing a read-out only when it changes (no allocation per frame).
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Ui.h"

namespace carpark::play {

/// Enables or disables every image of a group; missing entries are skipped.
inline void SetImages(const std::vector<cp::Image*>& images, bool on) {
    for (cp::Image* img : images)
        if (img) img->SetEnabled(on);
}

/// Shows or hides a text widget (component enable, like an image).
inline void SetShown(cp::Graphic* g, bool on) {
    if (g) g->SetEnabled(on);
}

/// Activates or deactivates an object, if the scene gave one.
inline void SetActive(cp::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

/// Time scale and global volume together: 0 freezes and silences, 1 resumes.
inline void SetRunning(cp::Engine& e, bool running) {
    e.time().timeScale = running ? 1.0f : 0.0f;
    e.audio().volume = running ? 1.0f : 0.0f;
}

/// Writes the text only when it differs, so an unchanged read-out costs a comparison.
inline void SetText(cp::Text* t, std::string_view s) {
    if (t && t->text != s) t->text.assign(s);
}

/// `prefix` followed by the decimal value, in a caller's buffer.
template <size_t N>
std::string_view PrefixedNumber(char (&buf)[N], std::string_view prefix, int32_t value) {
    size_t n = prefix.copy(buf, N);
    auto r = std::to_chars(buf + n, buf + N, value);
    return {buf, static_cast<size_t>(r.ptr - buf)};
}

}  // namespace carpark::play
