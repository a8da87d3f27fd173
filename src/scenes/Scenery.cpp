/*
 * Assembles scenery pieces as scene objects, each a transform, mostly with a box collider and one
 * or more meshes. A scene makes one Palette and hands it, or single materials from it, to the
 * builders, which share those materials instead of making their own. Ground and blocks have their
 * origin at the centre of their box, while trees, cones and vehicles have it at ground level and
 * shift collider and mesh upward. MakeParkedVehicle hangs its lamps directly under the vehicle,
 * and HazardLightsOf relies on that to find them again.
 */
#include "scenes/Scenery.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/CarBodies.h"
#include "scenes/CarLook.h"

namespace carpark::scenery {

namespace {

// Each call allocates a new material, so sharing comes from keeping the result in a Palette and
// passing the same pointer around.
std::shared_ptr<cp::Material> Mat(cp::Color c, float smooth = 0.3f, cp::SurfacePattern pattern = cp::SurfacePattern::None,
                                  float patternScale = 1.0f) {
    auto m = std::make_shared<cp::Material>();
    m->color = c;
    m->smoothness = smooth;
    m->pattern = pattern;
    m->patternScale = patternScale;
    return m;
}

// The bay's glowing marks: unlit, so their colour is the glow.
std::shared_ptr<cp::Material> Glow(cp::Color c, cp::SurfacePattern pattern) {
    auto m = Mat(c, 0.0f, pattern);
    m->color.a = 0.95f;  // drawn over the ground, after it
    return m;
}

// The offset moves only the mesh, so one object can carry several meshes around a single origin.
// The renderer is returned so that callers can adjust settings such as shadows or the variant.
cp::MeshRenderer& Draw(cp::GameObject& o, cp::MeshKind kind, cp::Vec3 size, const std::shared_ptr<cp::Material>& mat,
                       cp::Vec3 offset = {}) {
    auto& r = o.AddComponent<cp::MeshRenderer>();
    r.mesh = kind;
    r.size = size;
    r.offset = offset;
    r.material = mat;
    return r;
}

void Place(cp::GameObject& o, float x, float y, float z, float yaw) {
    o.transform().SetPositionAndRotation({x, y, z}, layout::YawRotation(yaw));
}

}  // namespace

Palette::Palette()
    : ground(Mat({0.32f, 0.34f, 0.30f, 1}, 0.1f, cp::SurfacePattern::Asphalt)),
      asphalt(Mat({0.2f, 0.2f, 0.22f, 1}, 0.15f, cp::SurfacePattern::Asphalt)),
      paint(Mat({0.95f, 0.95f, 0.9f, 1}, 0.2f, cp::SurfacePattern::Paint)),
      wall(Mat({0.72f, 0.7f, 0.66f, 1}, 0.1f, cp::SurfacePattern::Concrete)),
      kerb(Mat({0.78f, 0.12f, 0.1f, 1}, 0.2f, cp::SurfacePattern::Kerb, 1.0f)),
      pillar(Mat({0.6f, 0.6f, 0.62f, 1}, 0.1f, cp::SurfacePattern::Concrete)),
      building(Mat({0.55f, 0.5f, 0.48f, 1}, 0.15f, cp::SurfacePattern::Facade, 3.2f)),
      pavement(Mat({0.6f, 0.59f, 0.56f, 1}, 0.1f, cp::SurfacePattern::Paving, 0.6f)),
      road(Mat({0.2f, 0.2f, 0.22f, 1}, 0.15f, cp::SurfacePattern::Road)),
      leaves(Mat({0.2f, 0.45f, 0.18f, 1}, 0.05f)),
      cone(Mat({1.0f, 0.45f, 0.05f, 1})),
      pump(Mat({0.8f, 0.1f, 0.1f, 1}, 0.6f)),
      truck{Mat({0.9f, 0.9f, 0.92f, 1}), Mat({0.2f, 0.35f, 0.7f, 1}), Mat({0.75f, 0.55f, 0.15f, 1})},
      glass(Mat({0.1f, 0.12f, 0.15f, 1}, 0.9f)),
      hazard(Mat({1.0f, 0.6f, 0.0f, 1}, 0.8f)),
      arrow(Glow({0.25f, 1.0f, 0.4f, 1}, cp::SurfacePattern::BayChevrons)),
      marker(Glow({0.2f, 0.95f, 0.35f, 1}, cp::SurfacePattern::BayOutline)),
      ring(Mat({0.1f, 0.7f, 1.0f, 0.8f}, 0.5f)) {
    ring->emission = {0.05f, 0.4f, 0.7f, 1};
    ring->EnableKeyword("_EMISSION");
}

cp::GameObject& MakeGround(cp::Scene& scene, cp::GameObject* parent, const std::string& name, float cx, float cz, float sx,
                           float sz, const std::shared_ptr<cp::Material>& mat) {
    auto& o = scene.CreateObject(name, parent);
    o.SetTag("Ground");
    // The slab is 1 m thick, so a centre at -0.5 puts its top face at exactly 0, the height the
    // other pieces stand on.
    Place(o, cx, -0.5f, cz, 0);
    auto& c = o.AddComponent<cp::BoxCollider>();
    c.size = {sx, 1.0f, sz};
    Draw(o, cp::MeshKind::Box, {sx, 1.0f, sz}, mat).castShadows = false;
    return o;
}

cp::GameObject& MakeBlock(cp::Scene& scene, cp::GameObject* parent, const std::string& name, const layout::BoxDef& box,
                          const std::shared_ptr<cp::Material>& mat) {
    auto& o = scene.CreateObject(name, parent);
    o.SetTag("Wall");
    // The box is centred on its origin, so raising it by half its height rests it on the ground: a
    // wall 3 m high gets y = 1.5. Children of a block therefore measure their local height from
    // its middle.
    Place(o, box.x, box.sy * 0.5f, box.z, box.yaw);
    auto& c = o.AddComponent<cp::BoxCollider>();
    c.size = {box.sx, box.sy, box.sz};
    Draw(o, cp::MeshKind::Box, {box.sx, box.sy, box.sz}, mat);
    return o;
}

cp::GameObject& MakePaint(cp::Scene& scene, cp::GameObject* parent, const std::string& name, layout::Pose at, float width,
                          float length, const std::shared_ptr<cp::Material>& mat) {
    auto& o = scene.CreateObject(name, parent);
    // One centimetre above the ground's top face, because two surfaces at the same height would
    // flicker against each other.
    Place(o, at.x, 0.01f, at.z, at.yaw);
    Draw(o, cp::MeshKind::Plane, {width, 0.0f, length}, mat).castShadows = false;
    return o;
}

cp::GameObject& MakeTree(cp::Scene& scene, cp::GameObject* parent, const std::string& name, layout::Pose at,
                         const Palette& pal) {
    auto& o = scene.CreateObject(name, parent);
    o.SetTag("Wall");
    Place(o, at.x, 0.0f, at.z, at.yaw);
    auto& c = o.AddComponent<cp::BoxCollider>();
    // Only this thin trunk has a collider, from the ground up to 3 m. The crown is wider and
    // taller but is mesh alone.
    c.size = {0.4f, 3.0f, 0.4f};
    c.center = {0, 1.5f, 0};
    // No two street trees quite alike: each turned and sized by where it stands.
    const float h = std::fabs(std::sin(at.x * 12.9898f + at.z * 78.233f) * 43758.5453f);
    // The fractional part, from 0 up to but not including 1, depends on position alone, so a tree
    // looks the same each time its scene is built. A tree at the origin gets k = 0.
    const float k = h - std::floor(h);
    // The crown is its own child so that its extra turn leaves the trunk's collider at the yaw the
    // layout asked for.
    auto& crown = scene.CreateObject(name + "Crown", &o);
    crown.transform().SetLocalRotation(layout::YawRotation(k * 360.0f));
    // Multiplying by 7 and taking the fraction again loosens the tie between size and angle. The
    // factor runs from 0.88 to just under 1.12: k = 0.5 gives a turn of 180 degrees, 3.5 leaves
    // 0.5, and s = 1.0.
    const float s = 0.88f + 0.24f * std::fmod(k * 7.0f, 1.0f);
    // Lifting the mesh by half its height (3.2 of 6.4, both scaled) keeps its base on the ground
    // at every size.
    Draw(crown, cp::MeshKind::Cylinder, {4.2f * s, 6.4f * s, 4.2f * s}, pal.leaves, {0, 3.2f * s, 0}).variant = 3;
    return o;
}

cp::GameObject& MakeCone(cp::Scene& scene, cp::GameObject* parent, const std::string& name, layout::Pose at,
                         const Palette& pal) {
    auto& o = scene.CreateObject(name, parent);
    o.SetTag("Wall");
    Place(o, at.x, 0.0f, at.z, at.yaw);
    auto& c = o.AddComponent<cp::BoxCollider>();
    c.size = {0.4f, 0.7f, 0.4f};
    c.center = {0, 0.35f, 0};
    Draw(o, cp::MeshKind::Cylinder, {0.4f, 0.7f, 0.4f}, pal.cone, {0, 0.35f, 0});
    return o;
}

PropSize SizeOf(const layout::PropCarDef& prop) {
    // PropSize is filled as width, length, height, whereas the mesh and collider vectors take
    // width, height, length. Swapping the last two would stand a truck on end.
    return prop.truck ? PropSize{2.3f, 6.0f, 3.0f} : PropSize{1.9f, 4.5f, 1.5f};
}

cp::GameObject& MakeParkedVehicle(cp::Scene& scene, cp::GameObject* parent, const std::string& name,
                                  const layout::PropCarDef& prop, const Palette& pal) {
    const PropSize sz = SizeOf(prop);
    auto& o = scene.CreateObject(name, parent);
    Place(o, prop.pose.x, 0.0f, prop.pose.z, prop.pose.yaw);
    auto& c = o.AddComponent<cp::BoxCollider>();
    // The collider starts 0.3 m above the ground and ends at the roof. For a car 1.5 m high it is
    // 1.2 m tall and centred at 0.9, so it spans 0.3 to 1.5.
    c.size = {sz.width, sz.height - 0.3f, sz.length};
    c.center = {0, 0.3f + (sz.height - 0.3f) * 0.5f, 0};
    if (prop.truck) {
        // Variants beyond the three truck materials wrap round, so variant 4 uses index 1. The
        // variant must not be negative, since the remainder becomes an array index.
        const auto& body = pal.truck[static_cast<size_t>(prop.variant % 3)];
        // The cargo box takes the rear of the 6 m length: 4.2 m long and centred at -0.9, it runs
        // from -3.0 to 1.2. Its underside is at 0.5 m.
        Draw(o, cp::MeshKind::Box, {sz.width, sz.height - 0.5f, sz.length - 1.8f}, body,
             {0, 0.5f + (sz.height - 0.5f) * 0.5f, -0.9f});
        // The cab is 1.7 m long and ends flush with the front, from 1.3 to 3.0, which leaves a 0.1
        // m gap behind it. It uses the first truck material whatever the variant.
        Draw(o, cp::MeshKind::Box, {sz.width, 1.9f, 1.7f}, pal.truck[0], {0, 1.45f, sz.length * 0.5f - 0.85f});
        // The windscreen's centre lies 1 cm ahead of the cab's front face, so the pane shows
        // instead of being buried in it.
        Draw(o, cp::MeshKind::Box, {sz.width * 0.9f, 0.6f, 0.05f}, pal.glass, {0, 1.9f, sz.length * 0.5f + 0.01f});
    }
    cp::CarLamp indicator{};
    if (!prop.truck) {
        // Hashing the object's name gives a pick that needs no random state: vehicles with equal
        // names get equal picks within one run.
        const unsigned pick = static_cast<unsigned>(std::hash<std::string>{}(name));
        const float scale = AddParkedCarBody(o, prop.variant, {sz.width, sz.height, sz.length}, pick);
        indicator = cp::LampsOf(CarBodyOf(prop.variant)).frontIndicator;
        // The lamp's measurements belong to the unscaled body, so its centre and half sizes take
        // the factor returned by AddParkedCarBody. Otherwise the lens would not sit on the drawn
        // body.
        indicator.centre = indicator.centre * scale;
        indicator.halfWidth *= scale;
        indicator.halfHeight *= scale;
    }
    // Hazard lamps, off until the player's car bumps this vehicle: a car's front indicators light
    // up; a truck has lamps at its front corners.
    for (int side = 0; side < 2; ++side) {
        auto& lamp = scene.CreateObject(name + (side == 0 ? "HazardL" : "HazardR"), &o);
        auto& l = lamp.AddComponent<cp::Light>();
        l.color = {1.0f, 0.6f, 0.0f, 1};
        l.range = 4.0f;
        l.SetEnabled(false);
        if (!prop.truck) {
            // A car's lens is fitted to the indicator worked out above, and the loop moves on
            // before the truck's box lamp is added.
            FitLens(lamp, indicator, side == 0, 0.0f, pal.hazard->color, l);
            continue;
        }
        // Truck lamps sit 0.15 m in from each side: half of 2.3 - 0.3 puts them at x = -1.0 and
        // 1.0, on the front plane at z = 3.0.
        lamp.transform().SetLocalPosition({(side == 0 ? -0.5f : 0.5f) * (sz.width - 0.3f), 0.8f, sz.length * 0.5f});
        Draw(lamp, cp::MeshKind::Box, {0.2f, 0.1f, 0.05f}, pal.hazard);
    }
    return o;
}

std::vector<cp::Light*> HazardLightsOf(const cp::GameObject& vehicle) {
    std::vector<cp::Light*> out;
    // Only direct children are searched, so a lamp moved deeper into the hierarchy would no longer
    // be returned.
    for (cp::Transform* c : vehicle.transform().children())
        if (auto* l = c->gameObject().GetComponent<cp::Light>()) out.push_back(l);
    return out;
}

cp::GameObject& MakeFuelStation(cp::Scene& scene, cp::GameObject* parent, const layout::FuelStationDef& def,
                                const Palette& pal) {
    auto& root = scene.CreateObject("FuelStation", parent);
    auto& island = MakeBlock(scene, &root, "PumpIsland", def.island, pal.kerb);
    auto& pump = scene.CreateObject("Pump", &island);
    // Measured from the island's centre: 0.9 is half the pump's height, so its base is 0.15 above
    // that centre, which is the top of an island 0.3 m high.
    pump.transform().SetLocalPosition({0, 0.15f + 0.9f, 0});
    auto& pc = pump.AddComponent<cp::BoxCollider>();
    pc.size = {0.6f, 1.8f, 0.8f};
    pump.SetTag("Wall");
    Draw(pump, cp::MeshKind::Box, {0.6f, 1.8f, 0.8f}, pal.pump);

    auto& zone = scene.CreateObject("FuelTrigger", &root);
    Place(zone, def.trigger.x, def.trigger.sy * 0.5f, def.trigger.z, def.trigger.yaw);
    auto& tc = zone.AddComponent<cp::BoxCollider>();
    // A trigger reports overlap without blocking, so a car can drive into the zone, and it carries
    // no "Wall" tag.
    tc.isTrigger = true;
    tc.size = {def.trigger.sx, def.trigger.sy, def.trigger.sz};
    return root;
}

}  // namespace carpark::scenery
