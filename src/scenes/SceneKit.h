#pragma once
// Pieces every scene shares.
#include <vector>

namespace cp {
class Scene;
class Canvas;
}  // namespace cp

namespace carpark {

class PauseScript;
class ScreenWatch;

/// The loading screen: a full-screen canvas with the percentage text "LoadText"; its canvas is
/// appended to `panels` (hidden by the loader when the scene starts).
void BuildLoadingCanvas(cp::Scene& scene, std::vector<cp::Canvas*>& panels);

/// What a level scene needs to leave: a LoadScreen with its loading canvas.
void BuildLevelLoader(cp::Scene& scene);

/// The "turn your phone" prompt over everything, with the ScreenWatch that shows it while the
/// screen is upright and pauses the level (`pause`, none in the menu) when the game leaves the
/// screen.
ScreenWatch& BuildScreenWatch(cp::Scene& scene, PauseScript* pause);

/// The player's music and effects volumes, applied to the mixer (every scene has one).
void BuildSoundMix(cp::Scene& scene);

}  // namespace carpark
