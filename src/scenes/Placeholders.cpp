// Scenes not yet built out: just what loading needs, so every build index opens.
#include "core/LoadScreen.h"
#include "menu/Settings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "scenes/Builders.h"
#include "scenes/UiKit.h"

namespace carpark {

namespace {
// Appends the new canvas to the caller's `panels`, taken by reference, so the component that owns
// the list gets the pointer and entries already there stay.
void LoadingCanvas(cp::Scene& scene, std::vector<cp::Canvas*>& panels) {
    auto& canvas = uikit::MakeCanvas(scene, "LoadingCanvas", 100);
    uikit::MakeImage(scene, canvas, "LoadingBackground", {{0, 0}, {1920, 1080}}, {0.05f, 0.07f, 0.1f, 1});
    // A placement is position, then size, so both texts share the centre line x = 960: 760 + 400 /
    // 2 here, 660 + 600 / 2 for the caption.
    uikit::MakeText(scene, canvas, "LoadText", {{760, 600}, {400, 80}}, "0%", 56);
    uikit::MakeText(scene, canvas, "LoadingCaption", {{660, 480}, {600, 80}}, "LOADING", 48);
    panels.push_back(canvas.GetComponent<cp::Canvas>());
}

// The component is added first because the canvas goes straight into its own `LoadScreenC` list.
void LevelPlaceholder(cp::Scene& scene) {
    auto& root = scene.CreateObject("LevelLoader");
    auto& ls = root.AddComponent<LoadScreen>();
    LoadingCanvas(scene, ls.LoadScreenC);
}
}  // namespace

// The menu's list belongs to Settings instead of a LoadScreen; the canvas in it is built the same
// way.
void BuildMenuScene(cp::Scene& scene) {
    auto& root = scene.CreateObject("Menu");
    auto& s = root.AddComponent<Settings>();
    LoadingCanvas(scene, s.LoadScreen);
}
void BuildCarParkScene(cp::Scene& scene) { LevelPlaceholder(scene); }
void BuildLotScene(cp::Scene& scene) { LevelPlaceholder(scene); }
void BuildCityScene(cp::Scene& scene) { LevelPlaceholder(scene); }
void BuildJoyrideParkScene(cp::Scene& scene) { LevelPlaceholder(scene); }
void BuildJoyrideCityScene(cp::Scene& scene) { LevelPlaceholder(scene); }
void BuildJoyrideGroundScene(cp::Scene& scene) { LevelPlaceholder(scene); }
void BuildTestGroundScene(cp::Scene& scene) { LevelPlaceholder(scene); }

}  // namespace carpark
