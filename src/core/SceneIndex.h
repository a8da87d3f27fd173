#pragma once
// The build index of every scene. Buttons carry these; scenes/SceneList.cpp binds each to its
// builder, and the level table names the scene of each level.

namespace carpark {

enum SceneIndex : int {
    kMenuScene = 0,           ///< main menu (garage, level select, settings)
    kCarParkScene = 1,        ///< stage 1: levels 0 to 8
    kLotScene = 2,            ///< stage 2: level 9
    kCityScene = 3,           ///< stage 3: levels 10 to 16
    kJoyrideParkScene = 4,    ///< free drive in the car park
    kJoyrideCityScene = 5,    ///< free drive in the city
    kJoyrideGroundScene = 6,  ///< free drive on the proving ground
    kTestGroundScene = 7,     ///< development: a flat ground with one car (not reachable from the menu)
    kSceneCount = 8,
};

}  // namespace carpark
