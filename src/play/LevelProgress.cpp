#include "play/LevelProgress.h"

#include <algorithm>
#include <string>

#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

namespace {
std::string Fraction(const char* what, int32_t a, int32_t b) {
    return std::string(what) + std::to_string(a) + "/" + std::to_string(b);
}
}  // namespace

void LevelProgress::Update() {
    auto& p = prefs();
    const int32_t level = p.GetInt(keys::Level);
    const LevelInfo* info = FindLevel(level);
    const bool shown = info && p.GetInt(keys::Joyride) == 0;
    ui::SetShown(text, shown);
    if (!shown) return;
    if (info->kind == LevelKind::Checkpoints) {
        const int32_t first = info->firstCheckpoint, stretch = RouteStretchEnd(level) - first;
        const int32_t passed = std::clamp(p.GetInt(keys::BigCityCheckpoint) - first, 0, stretch);
        ui::SetText(text, passed < stretch ? Fraction("CHECKPOINTS ", passed, stretch) : std::string("PARK IN THE BAY"));
        return;
    }
    const int32_t left = std::max(p.GetInt(keys::Parkleft), 0);
    bays_ = std::max(bays_, left);
    ui::SetText(text, Fraction("BAYS LEFT ", left, bays_));
}

}  // namespace carpark
