#pragma once
// Pieces every scene shares.
#include <vector>

namespace cp {
class Scene;
class Canvas;
}  // namespace cp

namespace carpark {

/// The loading screen: a full-screen canvas with the percentage text "LoadText"; its canvas is
/// appended to `panels` (hidden by the loader when the scene starts).
void BuildLoadingCanvas(cp::Scene& scene, std::vector<cp::Canvas*>& panels);

/// What a level scene needs to leave: a LoadScreen with its loading canvas.
void BuildLevelLoader(cp::Scene& scene);

}  // namespace carpark
