#pragma once
#include <array>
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
    /// `--screen WxH`: the screen's size in pixels (headless) or the window's size.
    std::optional<int> screenWidth, screenHeight;
    /// `--dpi N` (pixels per inch) or `--diagonal INCHES` (of the `--screen` size); 0 unknown.
    float dpi = 0;
    float diagonal = 0;
    /// `--safe-area L,T,R,B`: pixels the screen's edges keep clear (a notch), as a phone reports.
    std::optional<std::array<float, 4>> safeArea;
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
/// The screen the options describe: size (the window's default when none), density, safe area.
/// `defaultWidth` × `defaultHeight` stands in for a missing `--screen`.
struct ScreenOptions {
    int width, height;
    float dpi;
    std::array<float, 4> safeArea;  // left, top, right, bottom
};
ScreenOptions ScreenOf(const Options& o, int defaultWidth, int defaultHeight);
std::string UsageText();

}  // namespace carpark
