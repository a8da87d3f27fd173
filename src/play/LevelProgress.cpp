/*
 * Reads the level number and its counters from the preferences on every frame and turns them into
 * one line of text. The level's kind picks the count: checkpoints go up from the start of the
 * stretch, bays go down from the highest count seen.
 */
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
    // The words change only with the two counts: they are built again only then.
    const bool route = info->kind == LevelKind::Checkpoints;
    int32_t done = 0, of = 0;
    if (route) {
        const int32_t first = info->firstCheckpoint;
        of = RouteStretchEnd(level) - first;
        // Made relative to the stretch: with first 10 and an end of 20, a stored 13 shows 3/10 and
        // a stored 7 shows 0/10.
        done = std::clamp(p.GetInt(keys::BigCityCheckpoint) - first, 0, of);
    } else {
        done = std::max(p.GetInt(keys::Parkleft), 0);
        // A level that starts at 5 and falls to 2 reads 2/5.
        bays_ = std::max(bays_, done);
        of = bays_;
    }
    if (shown_.empty() || route != shownRoute_ || done != shownDone_ || of != shownOf_) {
        shown_ = !route      ? Fraction("BAYS LEFT ", done, of)
                 : done < of ? Fraction("CHECKPOINTS ", done, of)
                             : std::string("PARK IN THE BAY");
        shownRoute_ = route;
        shownDone_ = done;
        shownOf_ = of;
    }
    ui::SetText(text, shown_);
}

}  // namespace carpark
