#pragma once
// The colours of the game's screens, in one place so the menu, the level panels and the
// tutorial stay one family.
#include "platform/engine/Color.h"

namespace carpark::palette {

inline constexpr cp::Color kPanel{0.08f, 0.1f, 0.14f, 0.95f};  ///< page and panel backing
inline constexpr cp::Color kCard{0.13f, 0.16f, 0.22f, 1.0f};   ///< a card on a page
inline constexpr cp::Color kDim{0.0f, 0.0f, 0.0f, 0.6f};       ///< behind a panel over the game
inline constexpr cp::Color kBlue{0.15f, 0.45f, 0.85f, 1.0f};   ///< the usual button
inline constexpr cp::Color kGo{0.15f, 0.6f, 0.25f, 1.0f};      ///< go on: start, next, resume
inline constexpr cp::Color kGrey{0.35f, 0.38f, 0.42f, 1.0f};   ///< a quiet way out
inline constexpr cp::Color kDanger{0.6f, 0.15f, 0.1f, 1.0f};   ///< close
inline constexpr cp::Color kWarm{0.9f, 0.55f, 0.1f, 1.0f};     ///< offers and coins
inline constexpr cp::Color kMuted{0.75f, 0.78f, 0.85f, 1.0f};  ///< secondary text
inline constexpr cp::Color kStar{1.0f, 0.82f, 0.1f, 1.0f};     ///< stars and titles

}  // namespace carpark::palette
