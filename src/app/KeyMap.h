#pragma once
// The desktop key map of the game: which key presses which button of the driving and pause
// screens, and the help lines drawn over the pause panel.
#include <vector>

#include "platform/window/KeyButtons.h"

namespace carpark {

const std::vector<cp::KeyBinding>& GameKeyBindings();
/// Every key of the map, steering (the input's own axis) and full screen included.
const std::vector<cp::KeyHelp>& GameKeyHelp();

}  // namespace carpark
