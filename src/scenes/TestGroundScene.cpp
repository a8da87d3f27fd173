// A flat proving ground with one car and the driving screen, for trying a car out.
#include <string>

#include "camera/CameraTouch.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "scenes/Builders.h"
#include "scenes/CarPrefab.h"
#include "scenes/DrivingScreen.h"
#include "scenes/SceneKit.h"
#include "vehicle/GasRefill.h"

namespace carpark {

namespace {

// The position given is the middle of the box, so a piece standing on the ground needs a y of half
// its height: 2 m walls use y = 1. Colour goes straight into the material the new renderer already
// holds.
cp::GameObject& StaticBox(cp::Scene& scene, const std::string& name, const char* tag, cp::Vec3 centre, cp::Vec3 size,
                          cp::Color color) {
    cp::GameObject& o = scene.CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(centre);
    auto& box = o.AddComponent<cp::BoxCollider>();
    box.size = size;
    auto& look = o.AddComponent<cp::MeshRenderer>();
    look.size = size;
    look.material->color = color;
    return o;
}

}  // namespace

// Order matters near the end: the driving screen needs the car's controls, and only then can the
// screen's touch area and refill images be handed to the car and the filling station.
void BuildTestGroundScene(cp::Scene& scene) {
    BuildLevelLoader(scene);
    // Free driving with nothing to stop: upright shows the prompt, and that is all.
    BuildScreenWatch(scene, nullptr);
    BuildSoundMix(scene);

    cp::GameObject& sun = scene.CreateObject("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    auto& light = sun.AddComponent<cp::Light>();
    light.type = cp::LightType::Directional;
    light.intensity = 1.0f;

    // The ground's top face is at y = 0.
    StaticBox(scene, "Ground", "Ground", {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f}, {0.35f, 0.38f, 0.36f, 1});
    // With the next two walls this closes a yard 60 m square, from x = -30 to 30 and z = 0 to 60.
    // The side at z = 0 stays open.
    StaticBox(scene, "WallNorth", "Wall", {0.0f, 1.0f, 60.0f}, {60.0f, 2.0f, 1.0f}, {0.8f, 0.8f, 0.75f, 1});
    StaticBox(scene, "WallEast", "Wall", {30.0f, 1.0f, 30.0f}, {1.0f, 2.0f, 60.0f}, {0.8f, 0.8f, 0.75f, 1});
    StaticBox(scene, "WallWest", "Wall", {-30.0f, 1.0f, 30.0f}, {1.0f, 2.0f, 60.0f}, {0.8f, 0.8f, 0.75f, 1});
    StaticBox(scene, "Pillar", "Wall", {8.0f, 1.0f, 25.0f}, {1.0f, 2.0f, 1.0f}, {0.8f, 0.3f, 0.2f, 1});

    // The stored Character number chooses which car is built.
    const int carouselIndex = scene.engine().prefs().GetInt(keys::Character);
    CarParts car = BuildCar(scene, carouselIndex, {});
    DrivingScreen screen = BuildDrivingScreen(scene, *car.controls);
    // The car may come without a touch orbit. When it has one, its area is set here because the
    // screen did not exist while the car was being built.
    if (car.touchOrbit) car.touchOrbit->area = screen.touchArea;

    // A filling station beside the start.
    cp::GameObject& station = scene.CreateObject("GasStation");
    station.transform().SetPosition({-12.0f, 1.0f, 10.0f});
    auto& zone = station.AddComponent<cp::BoxCollider>();
    // The zone must be a trigger so the car can enter it. It covers x from -15 to -9 and z from 6
    // to 14, and reaches from the ground to 2 m.
    zone.isTrigger = true;
    zone.size = {6.0f, 2.0f, 8.0f};
    station.AddComponent<GasRefill>().GasRefillButton = screen.refillButtonImages;
}

}  // namespace carpark
