// Free driving on the open proving ground: a slalom, a box of cones to park in, a pump.
// (The car park and the city have their free-drive builders next to their career ones.)
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "scenes/Builders.h"
#include "scenes/LevelScene.h"
#include "scenes/SceneList.h"

namespace carpark {

void BuildJoyrideGroundScene(cp::Scene& scene) {
    using namespace levelscene;
    Options o;
    o.sceneIndex = kJoyrideGroundScene;
    o.joyrideScene = true;
    o.spawn = layout::GroundSpawn();
    Rig rig = BuildCommon(scene, o);
    const auto& pal = *rig.palette;

    scenery::MakeGround(scene, rig.world, "Ground", 0, 0, 240.0f, 240.0f, pal.ground);
    auto walls = layout::GroundWalls();
    BuildBlocks(rig, rig.world, "Wall", walls, pal.wall);
    int n = 0;
    for (const layout::Pose& c : layout::GroundCones())
        scenery::MakeCone(scene, rig.world, "Cone" + std::to_string(++n), c, pal);
    BuildFuelStation(rig, layout::GroundFuelStation());
    AddJoyRide(rig);
}

}  // namespace carpark
