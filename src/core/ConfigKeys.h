#pragma once
// The game's entries of carpark.conf: the studio's web pages, whether videos are offered and the
// online board.
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/services/GameConfig.h"

namespace carpark::config {

inline constexpr std::string_view kFacebookUrl = "url.facebook";
inline constexpr std::string_view kInstagramUrl = "url.instagram";
inline constexpr std::string_view kPrivacyUrl = "url.privacy";
inline constexpr std::string_view kStoreUrl = "url.store";
/// The online board's service, http:// or https://; empty keeps the leaderboard offline.
inline constexpr std::string_view kScoresUrl = "scores.url";
/// The name the online board shows; empty gives "Driver" and a few letters of the player's key.
inline constexpr std::string_view kScoresName = "scores.name";

/// The values used when the file does not set them (also the file written for a new player).
inline constexpr cp::ConfigDefault kDefaults[] = {
    {kFacebookUrl, "https://www.facebook.com/CarparkStudio"},
    {kInstagramUrl, "https://www.instagram.com/carparkstudio"},
    {kPrivacyUrl, "https://carparkstudio.com/privacy"},
    {kStoreUrl, "https://carparkstudio.com/games/carpark"},
    {cp::config::kAdsEnabled, "true"},
    {kScoresUrl, ""},
    {kScoresName, ""},
};

/// A configured value, or the game's default for it.
inline std::string Value(const cp::Config& config, std::string_view key) {
    return cp::GameConfig::Value(config, key, kDefaults);
}

}  // namespace carpark::config
