// Stage 3: the city of levels 10 to 16 (one checkpoint route, a final bay per level), and the
// same city for free driving.
#include <string>

#include "core/Keys.h"
#include "core/Levels.h"
#include "core/UiNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "play/BigCityLevels.h"
#include "play/CheckpointLevel.h"
#include "play/InstructionsCheckpoints.h"
#include "play/Parkingspot.h"
#include "scenes/Builders.h"
#include "scenes/CityMinimap.h"
#include "scenes/LevelScene.h"
#include "scenes/Palette.h"
#include "scenes/SceneList.h"
#include "scenes/UiKit.h"

namespace carpark {

namespace {

using namespace levelscene;

// Street centre lines lie at whole multiples of kStreetPitch from 0 on both axes, and the ground,
// pavements and roads are all measured from that grid.
void BuildStreets(Rig& rig) {
    cp::Scene& scene = *rig.scene;
    const auto& pal = *rig.palette;
    const float span = layout::kStreetPitch * static_cast<float>(layout::kStreetLines - 1);
    // The 60 extra metres put 30 m of ground beyond the outermost street lines on each side.
    scenery::MakeGround(scene, rig.world, "Ground", span * 0.5f, span * 0.5f, span + 60.0f, span + 60.0f, pal.asphalt);
    // Pavement under every block, a little wider than the building on it.
    auto& pavements = scene.CreateObject("Pavements", rig.world);
    // The side of a block between carriageway edges, which is also the length of a road stretch
    // between two crossings.
    const float block = layout::kStreetPitch - layout::kCarriageway;
    // Blocks lie between lines, so each axis has one fewer than kStreetLines; the half pitch added
    // to the index centres the pavement between its streets.
    for (int i = 0; i + 1 < layout::kStreetLines; ++i)
        for (int j = 0; j + 1 < layout::kStreetLines; ++j)
            scenery::MakePaint(scene, &pavements, "Pavement" + std::to_string(i) + "_" + std::to_string(j),
                               {layout::kStreetPitch * (static_cast<float>(i) + 0.5f),
                                layout::kStreetPitch * (static_cast<float>(j) + 0.5f), 0},
                               block, block, pal.pavement);
    // Each street between two crossings: its markings, and the zebra crossings at its ends.
    auto& roads = scene.CreateObject("Roads", rig.world);
    // Here the outer streets count too: every line gets its stretches, once running along x and
    // once along z.
    for (int line = 0; line < layout::kStreetLines; ++line)
        for (int i = 0; i + 1 < layout::kStreetLines; ++i) {
            const float along = layout::kStreetPitch * (static_cast<float>(i) + 0.5f);
            const float at = layout::kStreetPitch * static_cast<float>(line);
            const std::string id = std::to_string(line) + "_" + std::to_string(i);
            // The 90 degree yaw turns the stretch's length onto the x axis, so x takes the middle
            // of the stretch and z the street line. RoadZ swaps the two. Being only a block long,
            // the stretches leave the crossing squares to the ground's asphalt.
            scenery::MakePaint(scene, &roads, "RoadX" + id, {along, at, 90.0f}, layout::kCarriageway, block, pal.road);
            scenery::MakePaint(scene, &roads, "RoadZ" + id, {at, along, 0.0f}, layout::kCarriageway, block, pal.road);
        }
    int n = 0;
    for (const auto& b : layout::CityBuildings())
        scenery::MakeBlock(scene, rig.world, "Building" + std::to_string(++n), b, pal.building);
    // Restarts the count so that trees, like buildings, are numbered from 1.
    n = 0;
    for (const auto& t : layout::CityTrees()) scenery::MakeTree(scene, rig.world, "Tree" + std::to_string(++n), t, pal);
    auto walls = layout::CityWalls();
    BuildBlocks(rig, rig.world, "CityWall", walls, pal.wall);
}

// Checkpoint i goes into slot i of city.Checkpoints, the same index that layout::CityCheckpoint
// takes, so the slot order is the driving order along the route.
void BuildRoute(Rig& rig, BigCityLevels& city) {
    cp::Scene& scene = *rig.scene;
    auto& route = scene.CreateObject("Checkpoints", rig.levelObjects);
    for (int i = 0; i < kRouteCheckpoints; ++i) {
        const layout::Pose p = layout::CityCheckpoint(i);
        auto& cpObj = scene.CreateObject("Checkpoint" + std::to_string(i), &route);
        cpObj.transform().SetPositionAndRotation({p.x, 0.0f, p.z}, layout::YawRotation(p.yaw));
        // A gate across the whole carriageway: any car passing this point goes through it.
        auto& trigger = cpObj.AddComponent<cp::BoxCollider>();
        // A trigger reports the car without stopping it; a solid box here would block the street.
        trigger.isTrigger = true;
        trigger.size = {layout::kCarriageway, 4.0f, 1.0f};
        // Half the height of 4 m, so the gate stands on the ground instead of sinking halfway into
        // it. The ring's offset of 3 for its height of 6 does the same.
        trigger.center = {0, 2.0f, 0};
        auto& ring = cpObj.AddComponent<cp::MeshRenderer>();
        ring.mesh = cp::MeshKind::Ring;
        ring.size = {layout::kCarriageway - 2.0f, 6.0f, 0.4f};
        ring.offset = {0, 3.0f, 0};
        ring.material = rig.palette->ring;
        ring.castShadows = false;
        cpObj.AddComponent<CheckpointLevel>();
        city.Checkpoints[static_cast<size_t>(i)] = &cpObj;
    }
}

// The component sits on the logic object and reaches the panel through InstructionsBlock, so it
// does not depend on the canvas it controls.
void BuildInstructions(Rig& rig) {
    cp::Scene& scene = *rig.scene;
    auto& block = uikit::MakeCanvas(scene, "InstructionsBlock", 45);
    auto& ic = rig.logic->AddComponent<InstructionsCheckpoints>();
    ic.InstructionsBlock = &block;
    uikit::MakeBackdrop(scene, block, "InstructionsShade", {0, 0, 0, 0.5f});
    // The title and text are children of the box and placed from its corner: 20 + 960 leaves 20
    // units free on the right of its 1000.
    auto& box = uikit::MakeImage(scene, block, "InstructionsBox", uikit::Pin(uikit::kCentre, {460, 230, 1000, 600}),
                                 {0.08f, 0.1f, 0.14f, 0.97f});
    uikit::MakeText(scene, box.gameObject(), "InstructionsTitle", {{20, 20}, {960, 80}}, "FOLLOW THE CHECKPOINTS", 52.0f,
                    palette::kStar);
    uikit::MakeText(scene, box.gameObject(), "InstructionsText", {{20, 120}, {960, 260}},
                    "Drive through the blue rings one after another:\nthe next one appears as you pass a ring.\n"
                    "At the end of the route park in the marked bay\nbefore the countdown runs out.",
                    36.0f);
    // The buttons hang on the canvas, not the box, so they use screen positions: the box spans x
    // 460 to 1460, and the two buttons, 560 to 920 and 1000 to 1360, keep 100 units from its
    // sides. Capturing ic by reference is good after this function returns, because it refers to
    // the component itself, which must outlive the buttons.
    uikit::MakeButton(
        scene, block, names::InstructionsOKButton, uikit::Pin(uikit::kCentre, {560, 660, 360, 132}), "OK",
        [&ic] { ic.OK(); }, palette::kGo);
    uikit::MakeButton(
        scene, block, "DontShowAgainButton", uikit::Pin(uikit::kCentre, {1000, 660, 360, 132}), "DON'T SHOW AGAIN",
        [&ic] { ic.DontShowAgain(); }, palette::kGrey);
}

/// The map in the top left corner, right of RESET and under the light switches.
void BuildMinimap(Rig& rig) {
    cp::Scene& scene = *rig.scene;
    auto& canvas = uikit::MakeCanvas(scene, "CityMapCanvas", 12);
    auto& map = canvas.AddComponent<CityMinimap>();
    // Free drive has no route to show, so the map then hides the legs and the target dot.
    map.route = !rig.joyride;
    cp::Image& panel =
        uikit::MakeImage(scene, canvas, "CityMap", uikit::Pin(uikit::kTopLeft, {236, 200, map.side, map.side}),
                         {0.05f, 0.07f, 0.1f, 0.8f});
    // Parts start as 1 × 1 placeholders, since CityMinimap::Update places the streets, legs and
    // target each frame. They take no touches, and later parts are drawn over earlier ones:
    // streets, route, target, then the car.
    auto part = [&](const std::string& name, cp::Color c, const char* icon = "panel") {
        cp::Image& img = uikit::MakeImage(scene, panel.gameObject(), name, {{0, 0}, {1, 1}}, c, icon);
        img.raycastTarget = false;
        return &img;
    };
    panel.raycastTarget = false;
    // Two sets of kStreetLines: Update reads the first half as the north to south streets and the
    // rest as east to west, by position in this list.
    for (int i = 0; i < 2 * layout::kStreetLines; ++i)
        map.streets.push_back(part("CityMapStreet" + std::to_string(i), {0.42f, 0.45f, 0.5f, 1}));
    // One leg per corner is the most the route can need: the first corner is never added as a
    // bend, so 5 corners give at most 4 bends plus the two ends, 6 points and 5 straights. With
    // fewer images the route's end would go undrawn.
    for (size_t i = 0; i < layout::CityRouteCorners().size(); ++i)
        map.legs.push_back(part("CityMapRoute" + std::to_string(i), {0.3f, 0.75f, 1.0f, 0.9f}));
    map.target = part("CityMapTarget", cp::Color::White(), "round");
    map.heading = part("CityMapCar", cp::Color::White(), "arrow-up");
    auto& arrow = *map.heading->gameObject().GetComponent<cp::RectTransform>();
    // Update only turns the arrow and never places it, so the centred anchor keeps it at the car's
    // spot and the centred pivot makes it spin there.
    arrow.anchor = arrow.pivot = {0.5f, 0.5f};
    arrow.size = {44, 44};
}

void BuildCity(cp::Scene& scene, bool joyrideScene) {
    cp::Prefs& prefs = scene.engine().prefs();
    Options o;
    o.sceneIndex = joyrideScene ? kJoyrideCityScene : kCityScene;
    o.joyrideScene = joyrideScene;
    // The saved level picks the start in the level scene; free drive uses the first route level
    // whatever is saved.
    o.spawn = layout::CitySpawn(joyrideScene ? kFirstRouteLevel : prefs.GetInt(keys::Level));
    // Comes first, because the later steps hang their objects on the rig it returns.
    Rig rig = BuildCommon(scene, o);

    BuildStreets(rig);
    BuildFuelStation(rig, layout::CityFuelStation());
    // Must exist before BuildRoute, which fills its checkpoint slots.
    auto& city = rig.logic->AddComponent<BigCityLevels>();
    BuildRoute(rig, city);

    auto& finals = rig.logic->AddComponent<LevelBays>();
    // The bays of all the route levels are built and painted in one city, and each is stored with
    // its level number so they can be told apart.
    for (int level = kFirstRouteLevel; level < kLevelCount; ++level) {
        const layout::Pose p = layout::CityFinalBay(level);
        PaintBay(rig, rig.world, "CityBayLines" + std::to_string(level), p, layout::BayKind::Kerbside);
        auto& bay = MakeBay(rig, rig.spots, "CityBay" + std::to_string(level), p, layout::BayKind::Kerbside);
        finals.bays.emplace_back(&bay.gameObject(), level);
    }
    BuildInstructions(rig);
    BuildMinimap(rig);
    if (joyrideScene) AddJoyRide(rig);
}

}  // namespace

void BuildCityScene(cp::Scene& scene) { BuildCity(scene, false); }

void BuildJoyrideCityScene(cp::Scene& scene) { BuildCity(scene, true); }

}  // namespace carpark
