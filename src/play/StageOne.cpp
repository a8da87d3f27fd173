#include "play/StageOne.h"

#include <span>
#include <string>

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

namespace {

constexpr int32_t kTutorialLevel = 0;
constexpr int32_t kAllAtOnceLevel = 8;

// Bays of each sequenced level (numbers 1..36) in order of appearance.
constexpr int kL0[] = {1, 2};
constexpr int kL1[] = {6, 7, 3, 4, 5};
constexpr int kL2[] = {9, 10, 8, 15};
constexpr int kL3[] = {11, 12, 13, 14, 16};
constexpr int kL4[] = {17, 20, 21, 19, 18};
constexpr int kL5[] = {22, 23, 24, 25, 26, 27, 28};
constexpr int kL6[] = {30, 29, 35, 31, 34, 33, 36, 32};
// Reuses bays of levels 1, 2, 4, 5 and 6 in a new order.
constexpr int kL7[] = {9, 8, 7, 15, 19, 18, 20, 21, 22, 23, 24, 28, 29, 30, 35};
constexpr std::span<const int> kOrders[] = {kL0, kL1, kL2, kL3, kL4, kL5, kL6, kL7};

/// Bit n-1 set for every bay n of the list.
constexpr uint64_t MaskOf(std::span<const int> bays) {
    uint64_t m = 0;
    for (int n : bays) m |= uint64_t{1} << (n - 1);
    return m;
}
constexpr uint64_t kMasks[] = {MaskOf(kL0), MaskOf(kL1), MaskOf(kL2), MaskOf(kL3),
                               MaskOf(kL4), MaskOf(kL5), MaskOf(kL6), MaskOf(kL7)};

}  // namespace

const std::array<cp::GameObject* StageOne::*, StageOne::kBayCount> StageOne::kBayFields = {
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
    int32_t level = prefs().GetInt(keys::Level);
    if (level >= 0 && level <= 7) prefs().SetInt(keys::Parkleft, static_cast<int32_t>(kOrders[level].size()));
    else if (level == kAllAtOnceLevel) prefs().SetInt(keys::Parkleft, kBayCount);
}

void StageOne::Update() {
    int32_t level = prefs().GetInt(keys::Level);
    // Level 0's overlay is the tutorial's own business.
    if (level != kTutorialLevel) play::SetActive(Tutorial, false);

    if (level == kAllAtOnceLevel) {
        for (int n = 1; n <= kBayCount; ++n) play::SetActive(Bay(n), true);
        return;
    }
    if (level < 0 || level > 7) return;

    std::span<const int> order = kOrders[level];
    uint64_t mask = kMasks[level];
    for (int n = 1; n <= kBayCount; ++n)
        if (!(mask & (uint64_t{1} << (n - 1)))) play::SetActive(Bay(n), false);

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
    if (next == 0) {
        Bay(order[0])->SetActive(true);
        for (int32_t k = 1; k < count; ++k) Bay(order[static_cast<size_t>(k)])->SetActive(false);
    } else if (next >= 1 && next < count) {
        // Earlier bays stay as they are (parked, arrows hidden); later ones stay hidden.
        Bay(order[static_cast<size_t>(next)])->SetActive(true);
    }
}

}  // namespace carpark
