#pragma once
// The build-index table: every scene of the game and its builder. No game logic names a scene;
// buttons carry these indices.
#include "core/SceneIndex.h"

namespace cp {
class SceneManager;
}

namespace carpark {

/// The scene that plays a career level number (0..16), or -1.
int SceneOfLevel(int level);
/// The scene of joyride choice 1..3, or -1.
int SceneOfJoyride(int choice);

/// Fills the engine's scene manager with every scene's builder.
void RegisterScenes(cp::SceneManager& scenes);

}  // namespace carpark
