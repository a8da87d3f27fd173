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
    std::optional<int> scene;
    std::optional<int> level;
    std::optional<int> joyride;
    std::optional<int> car;
    std::optional<long> frames;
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

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace carpark
