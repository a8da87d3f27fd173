#include "scenes/MenuStage.h"

#include <string>

#include "camera/CinematicCamRotate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Render.h"

namespace carpark {

namespace {

cp::MeshRenderer& Shape(cp::GameObject& o, cp::MeshKind kind, cp::Vec3 size, cp::Vec3 offset, cp::Color colour) {
    auto& m = o.AddComponent<cp::MeshRenderer>();
    m.mesh = kind;
    m.size = size;
    m.offset = offset;
    m.material->color = colour;
    return m;
}

/// Glowing in its own colour, whatever lights it.
void Glow(cp::MeshRenderer& m, cp::Color colour) {
    m.material->emission = colour;
    m.material->EnableKeyword("_EMISSION");
    m.castShadows = false;
}

cp::Light& AddLight(cp::Scene& scene, const std::string& name, cp::LightType type, cp::Vec3 at, cp::Vec3 euler,
                    float intensity) {
    auto& o = scene.CreateObject(name);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalRotation(cp::Quat::Euler(euler.x, euler.y, euler.z));
    auto& l = o.AddComponent<cp::Light>();
    l.type = type;
    l.intensity = intensity;
    return l;
}

}  // namespace

cp::GameObject& BuildMenuStage(cp::Scene& scene) {
    auto& camera = scene.CreateObject("GarageCamera");
    // Looking down on the turntable, so the car sits high in the picture, clear of the tabs.
    camera.transform().SetLocalPosition({0.0f, 3.9f, -9.0f});
    camera.transform().SetLocalRotation(cp::Quat::Euler(20.0f, 0.0f, 0.0f));
    camera.AddComponent<cp::Camera>().fieldOfView = 45.0f;

    // A key light from high on the left front, so the car's flanks and roof catch it as it turns.
    AddLight(scene, "GarageLight", cp::LightType::Directional, {}, {48.0f, 35.0f, 0.0f}, 0.95f);
    // Two spots from above pool light on the turntable; the studio round it stays dim.
    for (float side : {-1.0f, 1.0f}) {
        auto& spot = AddLight(scene, side < 0 ? "StageSpotLeft" : "StageSpotRight", cp::LightType::Spot,
                              {side * 4.5f, 7.0f, -3.5f}, {55.0f, -side * 35.0f, 0.0f}, 1.4f);
        spot.range = 16.0f;
        spot.spotAngle = 55.0f;
        spot.color = {1.0f, 0.96f, 0.9f, 1};
    }

    auto& studio = scene.CreateObject("GarageFloor");
    Shape(studio, cp::MeshKind::Plane, {60.0f, 1.0f, 60.0f}, {}, {0.12f, 0.13f, 0.16f, 1});
    // Walls and ceiling: the inside of a wide drum, seen from within.
    auto& walls = scene.CreateObject("StageWalls", &studio);
    // Its floor a little under the studio's floor: the two in one plane would flicker in stripes.
    auto& wall = Shape(walls, cp::MeshKind::Cylinder, {34.0f, 12.0f, 34.0f}, {0.0f, 5.95f, 0.0f}, {0.2f, 0.24f, 0.33f, 1});
    // A little light of their own: the walls are a soft blue behind the car, never black.
    wall.material->emission = {0.05f, 0.07f, 0.11f, 1};
    wall.material->EnableKeyword("_EMISSION");
    wall.castShadows = false;
    // Light panels on the wall behind the car and a band along the foot of the wall.
    for (int i = 0; i < 5; ++i) {
        auto& panel = scene.CreateObject("StagePanel" + std::to_string(i + 1), &studio);
        const float x = -8.0f + 4.0f * static_cast<float>(i);
        panel.transform().SetLocalPosition({x, 0.0f, 15.6f});
        Glow(Shape(panel, cp::MeshKind::Box, {0.5f, 5.0f, 0.1f}, {0.0f, 5.0f, 0.0f}, {0.3f, 0.34f, 0.42f, 1}),
             {0.28f, 0.33f, 0.45f, 1});
    }
    auto& band = scene.CreateObject("StageBand", &studio);
    band.transform().SetLocalPosition({0.0f, 0.0f, 15.5f});
    // Faint: it lies where the main page's tip is read, and must not strike through its text.
    Glow(Shape(band, cp::MeshKind::Box, {30.0f, 0.12f, 0.1f}, {0.0f, 0.35f, 0.0f}, {0.1f, 0.2f, 0.35f, 1}),
         {0.05f, 0.16f, 0.3f, 1});

    auto& turntable = scene.CreateObject("GarageTurntable");
    // The car's face first: its front three-quarters, lamps, grille and wheels, toward the camera.
    turntable.transform().SetLocalRotation(cp::Quat::Euler(0.0f, 144.0f, 0.0f));
    auto& disc =
        Shape(turntable, cp::MeshKind::Cylinder, {7.0f, 0.15f, 7.0f}, {0.0f, 0.075f, 0.0f}, {0.3f, 0.31f, 0.35f, 1});
    disc.variant = 2;
    disc.material->metallic = 0.6f;
    disc.material->smoothness = 0.5f;
    // The rim glows: the stage reads at a glance even on a small screen.
    auto& rim = scene.CreateObject("GarageTurntableRim", &turntable);
    auto& rimShape = Shape(rim, cp::MeshKind::Cylinder, {7.1f, 0.05f, 7.1f}, {0.0f, 0.025f, 0.0f}, {0.2f, 0.6f, 1.0f, 1});
    rimShape.variant = 2;
    Glow(rimShape, {0.15f, 0.5f, 0.95f, 1});
    turntable.AddComponent<CinematicCamRotate>().speed = 12.0f;
    return turntable;
}

}  // namespace carpark
