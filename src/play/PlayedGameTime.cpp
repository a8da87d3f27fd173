#include "play/PlayedGameTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Keys.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

namespace {
/// hhh:mm into `buf`; the hours wrap every 24, seconds are not shown. Both parts are small
/// checked integers whatever the stored time holds: a time that is not a finite number of
/// seconds of 0 or more shows 000:00.
std::string_view FormatInto(char (&buf)[32], float seconds) {
    const double s = std::isfinite(seconds) && seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
    const int minutes = std::clamp(static_cast<int>(std::fmod(s / 60.0, 60.0)), 0, 59);
    const int hours = std::clamp(static_cast<int>(std::fmod(s / 3600.0, 24.0)), 0, 23);
    const int n = std::snprintf(buf, sizeof buf, "PLAY TIME : %03d:%02d", hours, minutes);
    return {buf, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1))};
}
}  // namespace

std::string PlayedGameTime::Format(float seconds) {
    char buf[32];
    return std::string(FormatInto(buf, seconds));
}

void PlayedGameTime::Update() {
    // Scaled frame time: paused frames add nothing.
    gametime = prefs().GetFloat(keys::Ingametime) + time().deltaTime();
    prefs().SetFloat(keys::Ingametime, gametime);
    char buf[32];
    ui::SetText(GameTimeText, FormatInto(buf, gametime));
}

}  // namespace carpark
