// Placeholder until this scene is built out: just what loading needs.
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "scenes/Builders.h"
#include "scenes/SceneKit.h"

namespace carpark {

void BuildJoyrideParkScene(cp::Scene& scene) { BuildLevelLoader(scene); }

void BuildJoyrideCityScene(cp::Scene& scene) { BuildLevelLoader(scene); }

void BuildJoyrideGroundScene(cp::Scene& scene) { BuildLevelLoader(scene); }

}  // namespace carpark
