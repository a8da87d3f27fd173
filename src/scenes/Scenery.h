#pragma once
// Static scenery of the level scenes: ground, walls, kerbs, pillars, buildings, trees, cones,
// the filling station and parked vehicles. Obstacles carry the tag "Wall" (a hit costs health);
// the ground carries "Ground".
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "scenes/LevelLayouts.h"

namespace cp {
class Scene;
class GameObject;
class Light;
struct Material;
}  // namespace cp

namespace carpark::scenery {

/// Materials shared by every piece of one scene, so the renderer can batch them.
struct Palette {
    std::shared_ptr<cp::Material> ground, asphalt, paint, wall, kerb, pillar, building, pavement, road, leaves, cone, pump,
        truck[3], glass, hazard, arrow, marker, ring;
    Palette();
};

/// A flat slab whose top is at y = 0, tagged "Ground".
cp::GameObject& MakeGround(cp::Scene& scene, cp::GameObject* parent, const std::string& name, float cx, float cz, float sx,
                           float sz, const std::shared_ptr<cp::Material>& mat);
/// A static box standing on the ground, tagged "Wall", with a collider and a renderer.
cp::GameObject& MakeBlock(cp::Scene& scene, cp::GameObject* parent, const std::string& name, const layout::BoxDef& box,
                          const std::shared_ptr<cp::Material>& mat);
/// A painted strip on the ground (no collider).
cp::GameObject& MakePaint(cp::Scene& scene, cp::GameObject* parent, const std::string& name, layout::Pose at, float width,
                          float length, const std::shared_ptr<cp::Material>& mat);
/// A street tree: a trunk that stops cars ("Wall") under a crown that does not.
cp::GameObject& MakeTree(cp::Scene& scene, cp::GameObject* parent, const std::string& name, layout::Pose at,
                         const Palette& pal);
/// A traffic cone ("Wall").
cp::GameObject& MakeCone(cp::Scene& scene, cp::GameObject* parent, const std::string& name, layout::Pose at,
                         const Palette& pal);

/// Footprint of a parked vehicle (width, length), metres.
struct PropSize {
    float width, length, height;
};
PropSize SizeOf(const layout::PropCarDef& prop);

/// A parked car or truck: a static collider, its look, and two hazard lamps (off) that a bump
/// of the player's car switches on.
cp::GameObject& MakeParkedVehicle(cp::Scene& scene, cp::GameObject* parent, const std::string& name,
                                  const layout::PropCarDef& prop, const Palette& pal);

/// The hazard lamps of a parked vehicle made by MakeParkedVehicle.
std::vector<cp::Light*> HazardLightsOf(const cp::GameObject& vehicle);

/// The filling station: pump island ("Wall") and, as its child "FuelTrigger", the trigger volume
/// beside it where a car can refuel.
cp::GameObject& MakeFuelStation(cp::Scene& scene, cp::GameObject* parent, const layout::FuelStationDef& def,
                                const Palette& pal);

}  // namespace carpark::scenery
