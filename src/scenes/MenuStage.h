#pragma once
// The stage the menu and the garage show the cars on: a studio round a turntable, lit from above,
// with light panels on its walls.
namespace cp {
class GameObject;
class Scene;
}  // namespace cp

namespace carpark {

/// Builds the studio round the turntable (its floor, walls, lights and the turntable's glowing
/// rim) and the camera looking at it; gives the turntable, which the display cars stand on.
cp::GameObject& BuildMenuStage(cp::Scene& scene);

}  // namespace carpark
