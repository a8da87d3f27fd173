// Placeholder until this scene is built out: just what loading needs.
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "scenes/Builders.h"
#include "scenes/SceneKit.h"

namespace carpark {

void BuildCityScene(cp::Scene& scene) { BuildLevelLoader(scene); }

}  // namespace carpark
