#pragma once
#include <optional>
#include <string>
#include <vector>

namespace carpark {

/// Parsed command line. Options may stand before or after a subcommand.
struct Options {
    bool help = false;
    bool headless = false;
    bool fullscreen = false;
    bool dump = false;
    bool autopilot = false;
    std::optional<int> scene;    ///< build index, 0 or more (checked against the scene list when run)
    std::optional<int> level;    ///< level number 0..16
    std::optional<int> joyride;  ///< joyride choice 1..3
    std::optional<int> car;      ///< carousel index 0..12
    std::optional<long> frames;  ///< 0 or more
    unsigned long long seed = 1;
    std::string dataDir;
    std::string script;
    std::string screenshot;
    /// Subcommand and its words ("prefs", "list"), in order.
    std::vector<std::string> command;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line is good
};

/// Accepts `--name value` and `--name=value`; `--` ends the options. The word after
/// `prefs set KEY` is the value even when it starts with a dash, unless it is one of our own
/// options (then `--` must come first).
ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace carpark
