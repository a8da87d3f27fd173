/*
 * Turns the stored level number and the NextP step into active and inactive bay objects. Start
 * publishes the level's bay count as Parkleft; Update reads both preferences afresh and applies
 * them again, so a step advanced elsewhere shows on the next frame without a call. The order of
 * bays comes from the level table, and a precomputed bit mask tells which bays the level leaves
 * out.
 */
#include "play/StageOne.h"

#include <span>
#include <string>

#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

namespace {

static_assert(StageOne::kBayCount == kCarParkBayCount);

/// Bit n-1 set for every bay n of the list.
constexpr uint64_t MaskOf(std::span<const int> bays) {
    uint64_t m = 0;
    // Bays count from 1 and bits from 0, so bays 1 and 3 give binary 101. The one is 64 bits wide
    // because shifting a plain int by 35, for bay 36, would be undefined.
    for (int n : bays) m |= uint64_t{1} << (n - 1);
    return m;
}
// One mask per level number, so a frame tests membership without searching the order.
constexpr std::array<uint64_t, kLevelCount> kMasks = [] {
    std::array<uint64_t, kLevelCount> m{};
    // Evaluated at compile time, so a level number outside the array stops the build.
    for (const LevelInfo& l : kLevels) m[static_cast<size_t>(l.number)] = MaskOf(l.bayOrder);
    return m;
}();

/// The level's row when StageOne sequences it, else null.
const LevelInfo* CarParkLevel(int32_t number) {
    const LevelInfo* l = FindLevel(number);
    return l && l->kind == LevelKind::CarPark ? l : nullptr;
}

}  // namespace

// Entry n-1 must point to bay n, because Bay() looks bays up by position.
const std::array<cp::GameObject * StageOne::*, StageOne::kBayCount> StageOne::kBayFields = {
    &StageOne::P1,  &StageOne::P2,  &StageOne::P3,  &StageOne::P4,  &StageOne::P5,  &StageOne::P6,
    &StageOne::P7,  &StageOne::P8,  &StageOne::P9,  &StageOne::P10, &StageOne::P11, &StageOne::P12,
    &StageOne::P13, &StageOne::P14, &StageOne::P15, &StageOne::P16, &StageOne::P17, &StageOne::P18,
    &StageOne::P19, &StageOne::P20, &StageOne::P21, &StageOne::P22, &StageOne::P23, &StageOne::P24,
    &StageOne::P25, &StageOne::P26, &StageOne::P27, &StageOne::P28, &StageOne::P29, &StageOne::P30,
    &StageOne::P31, &StageOne::P32, &StageOne::P33, &StageOne::P34, &StageOne::P35, &StageOne::P36,
};

cp::GameObject* StageOne::Bay(int n) const {
    if (n < 1 || n > kBayCount) return nullptr;
    return this->*kBayFields[static_cast<size_t>(n - 1)];
}

void StageOne::Start() {
    play::SetRunning(engine(), true);
    // Levels of another kind leave the stored count untouched.
    if (const LevelInfo* l = CarParkLevel(prefs().GetInt(keys::Level)))
        prefs().SetInt(keys::Parkleft, static_cast<int32_t>(l->bayOrder.size()));
}

void StageOne::Update() {
    int32_t level = prefs().GetInt(keys::Level);
    const LevelInfo* info = FindLevel(level);
    // The tutorial level's overlay is the tutorial's own business.
    if (!info || !info->tutorial) ui::Activate(Tutorial, false);

    info = CarParkLevel(level);
    if (!info) return;
    if (info->allBaysAtOnce) {
        for (int n = 1; n <= kBayCount; ++n) ui::Activate(Bay(n), true);
        return;
    }

    std::span<const int> order = info->bayOrder;
    uint64_t mask = kMasks[static_cast<size_t>(level)];
    for (int n = 1; n <= kBayCount; ++n)
        if (!(mask & (uint64_t{1} << (n - 1)))) ui::Activate(Bay(n), false);

    // The code below dereferences the ordered bays unchecked, so all of them are tested first; one
    // gap leaves the whole sequence as it was.
    for (int n : order)
        if (!Bay(n)) {
            if (!missingLogged_) {
                missingLogged_ = true;
                log().Error("StageOne: bay P" + std::to_string(n) + " of level " + std::to_string(level) + " is missing");
            }
            return;
        }

    int32_t next = prefs().GetInt(keys::NextP);
    int32_t count = static_cast<int32_t>(order.size());
    // With the order 4, 7, 9: step 0 shows 4 and hides 7 and 9, step 1 also shows 7, step 2 also
    // shows 9, and step 3 changes nothing.
    if (next == 0) {
        Bay(order[0])->SetActive(true);
        for (int32_t k = 1; k < count; ++k) Bay(order[static_cast<size_t>(k)])->SetActive(false);
    } else if (next >= 1 && next < count) {
        // Earlier bays stay as they are (parked, arrows hidden); later ones stay hidden.
        Bay(order[static_cast<size_t>(next)])->SetActive(true);
    }
}

}  // namespace carpark
