#pragma once
// The game's configuration file: `carpark.conf` in the data directory, one `key = value` a line.
// Lines starting with '#' and blank lines are ignored; a malformed line is reported and skipped.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

class Config;
class Log;

namespace config {
/// "true"/"false" (also 1/0, on/off, yes/no): rewarded videos can be shown at all.
inline constexpr std::string_view kAdsEnabled = "ads.enabled";
}  // namespace config

/// A key and the value used when the file does not set it. The game gives the whole list.
struct ConfigDefault {
    std::string_view key;
    std::string_view value;
};
using ConfigDefaults = std::span<const ConfigDefault>;

/// Default of a key in `defaults`, or "" when it has none.
std::string_view ConfigDefaultOf(ConfigDefaults defaults, std::string_view key);

struct ConfigLoadResult {
    bool fileFound = false;
    /// One message per skipped line ("carpark.conf:3: ...").
    std::vector<std::string> problems;
};

class GameConfig {
public:
    static constexpr std::string_view kFileName = "carpark.conf";

    /// Fills `into` with the defaults, then parses `text` over them. `source` names the text in
    /// the problem messages.
    static ConfigLoadResult Parse(std::string_view text, Config& into, ConfigDefaults defaults,
                                  std::string_view source = kFileName);
    /// Loads `<dataDir>/carpark.conf` over the defaults and reports every skipped line to `log`.
    /// A missing file is not a problem: the defaults stand. An empty `dataDir` loads only defaults.
    static ConfigLoadResult Load(const std::string& dataDir, Config& into, Log& log, ConfigDefaults defaults);
    /// Writes a file with the defaults, atomically, when none exists yet (so players can edit it).
    static bool WriteDefaultsIfMissing(const std::string& dataDir, Log& log, ConfigDefaults defaults);

    /// Reads a switch: true/1/on/yes and false/0/off/no, any case; anything else (an unset key
    /// too) gives `fallback`.
    static bool Flag(const Config& config, std::string_view key, bool fallback);
    /// A configured value, or its default when the config does not hold it (or holds "").
    static std::string Value(const Config& config, std::string_view key, ConfigDefaults defaults);
};

}  // namespace cp
