/*
 * Turns career levels and joyride choices into scene indices and ties those indices to the
 * functions that build the scenes. Both lookups answer -1 when nothing matches, so a caller has to
 * test for it before using the index.
 */
#include "scenes/SceneList.h"

#include "core/Levels.h"
#include "platform/engine/SceneManager.h"
#include "scenes/Builders.h"

namespace carpark {

int SceneOfLevel(int level) {
    const LevelInfo* l = FindLevel(level);
    return l ? l->scene : -1;
}

int SceneOfJoyride(int choice) {
    switch (choice) {
        case 1: return kJoyrideParkScene;
        case 2: return kJoyrideCityScene;
        case 3: return kJoyrideGroundScene;
        default: return -1;
    }
}

// Builders are passed as functions and not run here. A joyride index from SceneOfJoyride is
// registered under the same constant.
void RegisterScenes(cp::SceneManager& scenes) {
    scenes.Register(kMenuScene, "Menu", BuildMenuScene);
    scenes.Register(kCarParkScene, "CarPark", BuildCarParkScene);
    scenes.Register(kLotScene, "Lot", BuildLotScene);
    scenes.Register(kCityScene, "City", BuildCityScene);
    scenes.Register(kJoyrideParkScene, "JoyridePark", BuildJoyrideParkScene);
    scenes.Register(kJoyrideCityScene, "JoyrideCity", BuildJoyrideCityScene);
    scenes.Register(kJoyrideGroundScene, "JoyrideGround", BuildJoyrideGroundScene);
    scenes.Register(kTestGroundScene, "TestGround", BuildTestGroundScene);
}

}  // namespace carpark
