#pragma once
// The level table: every fact of a level number under "Level", in one row. The stage scripts,
// the countdown, the bays, the scene list, the layouts and the autopilot all read it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/Keys.h"
#include "core/SceneIndex.h"
#include "platform/engine/Assert.h"

namespace carpark {

enum class LevelKind {
    CarPark,      ///< stage 1: bays revealed one after another by StageOne
    AllBays,      ///< stage 2: every bay of the scene, counted by the bays
    Checkpoints,  ///< stage 3: a checkpoint route to a final bay, by BigCityLevels
};

/// Checkpoints on the one city route all stage 3 levels share.
inline constexpr int kRouteCheckpoints = 141;
/// Bays of the stage 1 car park, P1..P36.
inline constexpr int kCarParkBayCount = 36;

struct LevelInfo {
    int number;        ///< 0..16, the value of "Level"
    int stage;         ///< 1..3
    int levelOfStage;  ///< 1-based
    cp::IntKey starKey;
    LevelKind kind;
    SceneIndex scene;    ///< the scene that plays it
    int32_t timeBudget;  ///< countdown at the start, seconds
    /// Stage 1: the bays (n of "Pn") in order of appearance; its size is "Parkleft" at the start.
    std::span<const int> bayOrder = {};
    /// Stage 1: every bay shows at once, every frame (the 36-bay finale).
    bool allBaysAtOnce = false;
    /// Stage 3: where the level's stretch of the route begins; -1 elsewhere.
    int firstCheckpoint = -1;
    /// The picture tutorial runs on this level and keeps its own overlay.
    bool tutorial = false;
    /// The route's one-time instruction panel opens on this level.
    bool instructions = false;
    /// Coins paid on every completion with a star, besides the rating rule; 0 for none.
    int32_t coinsEveryCompletion = 0;
};

namespace level_data {
inline constexpr int kL0[] = {1, 2};
inline constexpr int kL1[] = {6, 7, 3, 4, 5};
inline constexpr int kL2[] = {9, 10, 8, 15};
inline constexpr int kL3[] = {11, 12, 13, 14, 16};
inline constexpr int kL4[] = {17, 20, 21, 19, 18};
inline constexpr int kL5[] = {22, 23, 24, 25, 26, 27, 28};
inline constexpr int kL6[] = {30, 29, 35, 31, 34, 33, 36, 32};
// Reuses bays of levels 1, 2, 4, 5 and 6 in a new order.
inline constexpr int kL7[] = {9, 8, 7, 15, 19, 18, 20, 21, 22, 23, 24, 28, 29, 30, 35};
inline constexpr std::array<int, kCarParkBayCount> kAll = [] {
    std::array<int, kCarParkBayCount> a{};
    for (int n = 0; n < kCarParkBayCount; ++n) a[static_cast<size_t>(n)] = n + 1;
    return a;
}();
}  // namespace level_data

inline constexpr int kLevelCount = 17;

// clang-format off
inline constexpr std::array<LevelInfo, kLevelCount> kLevels = {{
    {.number = 0, .stage = 1, .levelOfStage = 1, .starKey = keys::LStars[0], .kind = LevelKind::CarPark,
     .scene = kCarParkScene, .timeBudget = 210, .bayOrder = level_data::kL0, .tutorial = true},
    {.number = 1, .stage = 1, .levelOfStage = 2, .starKey = keys::LStars[1], .kind = LevelKind::CarPark,
     .scene = kCarParkScene, .timeBudget = 400, .bayOrder = level_data::kL1},
    {.number = 2, .stage = 1, .levelOfStage = 3, .starKey = keys::LStars[2], .kind = LevelKind::CarPark,
     .scene = kCarParkScene, .timeBudget = 400, .bayOrder = level_data::kL2},
    {.number = 3, .stage = 1, .levelOfStage = 4, .starKey = keys::LStars[3], .kind = LevelKind::CarPark,
     .scene = kCarParkScene, .timeBudget = 400, .bayOrder = level_data::kL3},
    {.number = 4, .stage = 1, .levelOfStage = 5, .starKey = keys::LStars[4], .kind = LevelKind::CarPark,
     .scene = kCarParkScene, .timeBudget = 400, .bayOrder = level_data::kL4},
    {.number = 5, .stage = 1, .levelOfStage = 6, .starKey = keys::LStars[5], .kind = LevelKind::CarPark,
     .scene = kCarParkScene, .timeBudget = 500, .bayOrder = level_data::kL5},
    {.number = 6, .stage = 1, .levelOfStage = 7, .starKey = keys::LStars[6], .kind = LevelKind::CarPark,
     .scene = kCarParkScene, .timeBudget = 500, .bayOrder = level_data::kL6},
    {.number = 7, .stage = 1, .levelOfStage = 8, .starKey = keys::LStars[7], .kind = LevelKind::CarPark,
     .scene = kCarParkScene, .timeBudget = 800, .bayOrder = level_data::kL7},
    // Untimed in practice; pays its coins on every completion.
    {.number = 8, .stage = 1, .levelOfStage = 9, .starKey = keys::LStars[8], .kind = LevelKind::CarPark,
     .scene = kCarParkScene, .timeBudget = 9999, .bayOrder = level_data::kAll, .allBaysAtOnce = true,
     .coinsEveryCompletion = 300},
    // Stage 2 shares "L9Stars" with stage 1 level 9; its bays are counted in the scene.
    {.number = 9, .stage = 2, .levelOfStage = 1, .starKey = keys::LStars[8], .kind = LevelKind::AllBays,
     .scene = kLotScene, .timeBudget = 9999},
    {.number = 10, .stage = 3, .levelOfStage = 1, .starKey = keys::LStars[9], .kind = LevelKind::Checkpoints,
     .scene = kCityScene, .timeBudget = 150, .firstCheckpoint = 0, .instructions = true},
    {.number = 11, .stage = 3, .levelOfStage = 2, .starKey = keys::LStars[10], .kind = LevelKind::Checkpoints,
     .scene = kCityScene, .timeBudget = 180, .firstCheckpoint = 2},
    {.number = 12, .stage = 3, .levelOfStage = 3, .starKey = keys::LStars[11], .kind = LevelKind::Checkpoints,
     .scene = kCityScene, .timeBudget = 260, .firstCheckpoint = 12},
    {.number = 13, .stage = 3, .levelOfStage = 4, .starKey = keys::LStars[12], .kind = LevelKind::Checkpoints,
     .scene = kCityScene, .timeBudget = 290, .firstCheckpoint = 31},
    {.number = 14, .stage = 3, .levelOfStage = 5, .starKey = keys::LStars[13], .kind = LevelKind::Checkpoints,
     .scene = kCityScene, .timeBudget = 300, .firstCheckpoint = 52},
    {.number = 15, .stage = 3, .levelOfStage = 6, .starKey = keys::LStars[14], .kind = LevelKind::Checkpoints,
     .scene = kCityScene, .timeBudget = 300, .firstCheckpoint = 81},
    {.number = 16, .stage = 3, .levelOfStage = 7, .starKey = keys::LStars[15], .kind = LevelKind::Checkpoints,
     .scene = kCityScene, .timeBudget = 390, .firstCheckpoint = 101},
}};
// clang-format on

/// The level of that number, or null outside 0..16.
constexpr const LevelInfo* FindLevel(int number) {
    if (number < 0 || number >= kLevelCount) return nullptr;
    return &kLevels[static_cast<size_t>(number)];
}

/// Level `levelOfStage` (1-based) of a stage, or null.
constexpr const LevelInfo* FindStageLevel(int stage, int levelOfStage) {
    for (const LevelInfo& l : kLevels)
        if (l.stage == stage && l.levelOfStage == levelOfStage) return &l;
    return nullptr;
}

/// Level `levelOfStage` of a stage, for the menu's fixed buttons: the pair must be in the table.
constexpr const LevelInfo& StageLevel(int stage, int levelOfStage) {
    const LevelInfo* l = FindStageLevel(stage, levelOfStage);
    CP_ASSERT(l);
    return *l;
}

/// Star key of a level number; nothing outside 0..16.
constexpr std::optional<cp::IntKey> StarKeyOf(int number) {
    if (const LevelInfo* l = FindLevel(number)) return l->starKey;
    return std::nullopt;
}

/// The first route level. The bays treat every number from here up as a route level, so a
/// "Level" raised past the last one still ends at a single bay.
inline constexpr int kFirstRouteLevel = [] {
    for (const LevelInfo& l : kLevels)
        if (l.kind == LevelKind::Checkpoints) return l.number;
    return kLevelCount;
}();

/// Levels of the route, first to last.
inline constexpr int kRouteLevelCount = kLevelCount - kFirstRouteLevel;

/// One past the last checkpoint of a route level's stretch: where the next level's stretch
/// begins, or the end of the route; 0 for a number that is no route level.
constexpr int RouteStretchEnd(int number) {
    const LevelInfo* l = FindLevel(number);
    if (!l || l->kind != LevelKind::Checkpoints) return 0;
    const LevelInfo* next = FindLevel(number + 1);
    return next && next->kind == LevelKind::Checkpoints ? next->firstCheckpoint : kRouteCheckpoints;
}

}  // namespace carpark
