#pragma once
// A key map's help, drawn over a panel while the panel is shown.
#include <span>
#include <string_view>

namespace cp {
struct KeyHelp;
class Scene;
namespace gl {
class UiPainter;
}

/// Draws `lines` when the object named `panelName` (or a picture below it) is shown; true when it
/// drew.
bool DrawKeyMapOverlay(gl::UiPainter& painter, Scene& scene, std::string_view panelName, std::span<const KeyHelp> lines);

}  // namespace cp
