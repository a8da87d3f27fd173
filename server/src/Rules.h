#pragma once
// What the service accepts, from what the game can send.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace scores {

/// The highest score a career can give. The score is the lifetime XP: it starts at 0 and grows
/// only when a level is completed, by that level's XP (15 a bay, less 2 a wall hit, added only
/// when 1 or more). One completion adds at most 15 x 36 = 540 (the 36-bay finale; the lot's bay
/// count is its scene's), but levels can be replayed without end, so the total is bounded by the
/// 32-bit integer the game keeps it in, not by the levels. A larger or a negative score cannot
/// come from the game.
inline constexpr int64_t kMaxScore = std::numeric_limits<int32_t>::max();

/// Bytes of a request body; a submission is well under 200.
inline constexpr size_t kMaxBodyBytes = 1024;
/// Characters (code points) of a player name as the board shows it.
inline constexpr size_t kMaxNameChars = 24;
/// Entries of one top list, and on each side of a player.
inline constexpr int kMaxTop = 100;
inline constexpr int kMaxAround = 50;

/// Empty when `name` is a name the board can show; otherwise why it is not.
std::string NameProblem(std::string_view name);

/// A player id as the service makes them: 32 lower-case hex digits.
bool IsPlayerId(std::string_view id);

}  // namespace scores
