#pragma once
// The numbering of levels: what each level number under "Level" is.
#include <array>
#include <optional>

#include "core/Keys.h"

namespace carpark {

enum class LevelKind {
    CarPark,      ///< stage 1: bays revealed one after another by StageOne
    AllBays,      ///< stage 2: every bay of the scene, counted by the bays
    Checkpoints,  ///< stage 3: a checkpoint route to a final bay, by BigCityLevels
};

struct LevelInfo {
    int number;        ///< 0..16, the value of "Level"
    int stage;         ///< 1..3
    int levelOfStage;  ///< 1-based
    cp::IntKey starKey;
    LevelKind kind;
};

inline constexpr int kLevelCount = 17;

inline constexpr std::array<LevelInfo, kLevelCount> kLevels = {{
    {0, 1, 1, keys::LStars[0], LevelKind::CarPark},
    {1, 1, 2, keys::LStars[1], LevelKind::CarPark},
    {2, 1, 3, keys::LStars[2], LevelKind::CarPark},
    {3, 1, 4, keys::LStars[3], LevelKind::CarPark},
    {4, 1, 5, keys::LStars[4], LevelKind::CarPark},
    {5, 1, 6, keys::LStars[5], LevelKind::CarPark},
    {6, 1, 7, keys::LStars[6], LevelKind::CarPark},
    {7, 1, 8, keys::LStars[7], LevelKind::CarPark},
    {8, 1, 9, keys::LStars[8], LevelKind::CarPark},
    // Stage 2 shares "L9Stars" with stage 1 level 9.
    {9, 2, 1, keys::LStars[8], LevelKind::AllBays},
    {10, 3, 1, keys::LStars[9], LevelKind::Checkpoints},
    {11, 3, 2, keys::LStars[10], LevelKind::Checkpoints},
    {12, 3, 3, keys::LStars[11], LevelKind::Checkpoints},
    {13, 3, 4, keys::LStars[12], LevelKind::Checkpoints},
    {14, 3, 5, keys::LStars[13], LevelKind::Checkpoints},
    {15, 3, 6, keys::LStars[14], LevelKind::Checkpoints},
    {16, 3, 7, keys::LStars[15], LevelKind::Checkpoints},
}};

/// The level of that number, or nothing outside 0..16.
inline std::optional<LevelInfo> FindLevel(int number) {
    if (number < 0 || number >= kLevelCount) return std::nullopt;
    return kLevels[static_cast<size_t>(number)];
}

/// Star key of a level number; nothing outside 0..16.
inline std::optional<cp::IntKey> StarKeyOf(int number) {
    if (auto l = FindLevel(number)) return l->starKey;
    return std::nullopt;
}

}  // namespace carpark
