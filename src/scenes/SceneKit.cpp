#include "scenes/SceneKit.h"

#include "core/LoadScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "scenes/UiKit.h"

namespace carpark {

void BuildLoadingCanvas(cp::Scene& scene, std::vector<cp::Canvas*>& panels) {
    auto& canvas = uikit::MakeCanvas(scene, "LoadingCanvas", 100);
    uikit::MakeBackdrop(scene, canvas, "LoadingBackground", {0.05f, 0.07f, 0.1f, 1});
    uikit::MakeText(scene, canvas, "LoadingCaption", uikit::Pin(uikit::kCentre, {660, 460, 600, 80}), "LOADING", 48);
    uikit::MakeText(scene, canvas, "LoadText", uikit::Pin(uikit::kCentre, {760, 560, 400, 80}), "0%", 56);
    panels.push_back(canvas.GetComponent<cp::Canvas>());
}

void BuildLevelLoader(cp::Scene& scene) {
    auto& root = scene.CreateObject("LevelLoader");
    auto& ls = root.AddComponent<LoadScreen>();
    BuildLoadingCanvas(scene, ls.LoadScreenC);
}

}  // namespace carpark
