#include "scenes/SceneList.h"

#include "platform/engine/SceneManager.h"
#include "scenes/Builders.h"

namespace carpark {

int SceneOfLevel(int level) {
    if (level >= 0 && level <= 8) return kCarParkScene;
    if (level == 9) return kLotScene;
    if (level >= 10 && level <= 16) return kCityScene;
    return -1;
}

int SceneOfJoyride(int choice) {
    switch (choice) {
        case 1: return kJoyrideParkScene;
        case 2: return kJoyrideCityScene;
        case 3: return kJoyrideGroundScene;
        default: return -1;
    }
}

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
