#pragma once
// The desktop key map, drawn over the pause panel while it is shown.
namespace cp {
class Scene;
namespace gl {
class UiPainter;
}

/// Draws the key map when an object named "PausePanel" is shown; true when it drew.
bool DrawKeyMapOverlay(gl::UiPainter& painter, Scene& scene);

}  // namespace cp
