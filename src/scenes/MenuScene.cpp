// Placeholder until this scene is built out: just what loading needs.
#include "menu/Settings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "scenes/Builders.h"
#include "scenes/SceneKit.h"

namespace carpark {

void BuildMenuScene(cp::Scene& scene) {
    auto& root = scene.CreateObject("Menu");
    auto& s = root.AddComponent<Settings>();
    BuildLoadingCanvas(scene, s.LoadScreen);
}

}  // namespace carpark
