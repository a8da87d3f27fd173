#pragma once
// The build-index table: every scene of the game. No game logic names a scene; buttons carry
// these indices.

namespace cp {
class SceneManager;
}

namespace carpark {

enum SceneIndex : int {
    kMenuScene = 0,        ///< main menu (garage, level select, settings)
    kCarParkScene = 1,     ///< stage 1: levels 0 to 8
    kLotScene = 2,         ///< stage 2: level 9
    kCityScene = 3,        ///< stage 3: levels 10 to 16
    kJoyrideParkScene = 4,  ///< free drive in the car park
    kJoyrideCityScene = 5,  ///< free drive in the city
    kJoyrideGroundScene = 6,  ///< free drive on the proving ground
    kTestGroundScene = 7,  ///< development: a flat ground with one car (not reachable from the menu)
    kSceneCount = 8,
};

/// The scene that plays a career level number (0..16), or -1.
int SceneOfLevel(int level);
/// The scene of joyride choice 1..3, or -1.
int SceneOfJoyride(int choice);

/// Fills the engine's scene manager with every scene's builder.
void RegisterScenes(cp::SceneManager& scenes);

}  // namespace carpark
