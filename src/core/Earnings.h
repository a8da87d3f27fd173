#pragma once
// Coins and XP only grow by rewards, and a store that has been played (or edited) up to the top of
// an int must stay there rather than wrap round to a negative balance.
#include <climits>
#include <cstdint>

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

/// total + amount, held at the ends of int32 instead of overflowing.
constexpr int32_t AddClamped(int32_t total, int32_t amount) {
    if (amount > 0 && total > INT32_MAX - amount) return INT32_MAX;
    if (amount < 0 && total < INT32_MIN - amount) return INT32_MIN;
    return total + amount;
}

/// Pays `amount` coins (a reward; never past the largest balance the store can hold).
inline void AddCoins(cp::Prefs& prefs, int32_t amount) {
    prefs.SetInt(keys::Coins, AddClamped(prefs.GetInt(keys::Coins), amount));
}

}  // namespace carpark
