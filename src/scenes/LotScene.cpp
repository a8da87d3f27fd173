// Stage 2: a small lot in which every bay must be filled (level 9).
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "scenes/Builders.h"
#include "scenes/LevelScene.h"
#include "scenes/SceneList.h"

namespace carpark {

void BuildLotScene(cp::Scene& scene) {
    using namespace levelscene;
    Options o;
    o.sceneIndex = kLotScene;
    o.spawn = layout::LotSpawn();
    Rig rig = BuildCommon(scene, o);
    const auto& pal = *rig.palette;

    const layout::Rect2 floor = layout::LotFloor();
    scenery::MakeGround(scene, rig.world, "Ground", (floor.minX + floor.maxX) * 0.5f, (floor.minZ + floor.maxZ) * 0.5f,
                        floor.maxX - floor.minX + 30.0f, floor.maxZ - floor.minZ + 30.0f, pal.asphalt);
    BuildBlocks(rig, rig.world, "Wall", layout::LotWalls(), pal.wall);
    BuildBlocks(rig, rig.world, "Kerb", layout::LotKerbs(), pal.kerb);
    auto& markings = scene.CreateObject("Markings", rig.world);
    int slot = 0;
    for (const layout::Pose& p : layout::LotRowSlots())
        PaintBay(rig, &markings, "Slot" + std::to_string(++slot), p, layout::BayKind::NoseIn);
    BuildParkedVehicles(rig, layout::LotProps());
    BuildFuelStation(rig, layout::LotFuelStation());

    // Every bay is live from the start; the bays count themselves (tag "Parkingspot").
    for (const layout::BayDef& b : layout::LotBays()) MakeBay(rig, rig.spots, std::string(b.name), b.pose, b.kind);
}

}  // namespace carpark
