#include "play/PlayedGameTime.h"

#include <cmath>
#include <cstdio>

#include "core/Keys.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

namespace {
/// hhh:mm into `buf`; the hours wrap every 24, seconds are not shown.
std::string_view FormatInto(char (&buf)[32], float seconds) {
    double s = static_cast<double>(seconds);
    auto minutes = static_cast<long>(std::fmod(s / 60.0, 60.0));
    auto hours = static_cast<long>(std::fmod(s / 3600.0, 24.0));
    int n = std::snprintf(buf, sizeof buf, "PLAY TIME : %03ld:%02ld", hours, minutes);
    return {buf, n > 0 ? static_cast<size_t>(n) : 0};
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
