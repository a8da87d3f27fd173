#pragma once
// The browser page's address query as the command line: `?level=3&autopilot=1` is
// `--level=3 --autopilot`, checked by the same parser, so the page takes what the game takes.
#include <string_view>

#include "app/Options.h"

namespace carpark {

/// `query` with or without its leading '?'; names and values percent-decoded ('+' is a blank).
/// `name=value` is `--name=value`. A flag is on for an empty value or 1, true, yes, on and off for
/// 0, false, no, off. Options with no meaning in a page (files, a window of its own, headless,
/// help, a frame count, a screen size: the page's is the canvas's) are refused by name, as is any
/// error the parser finds.
ParseResult OptionsFromQuery(std::string_view query);

}  // namespace carpark
