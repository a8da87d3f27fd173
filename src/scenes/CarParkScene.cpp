// Stage 1: the car park of levels 0 to 8, and the same car park for free driving.
#include <array>
#include <string>

#include "core/Keys.h"
#include "core/UiNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/Parkingspot.h"
#include "play/StageOne.h"
#include "play/Tutorial.h"
#include "scenes/Builders.h"
#include "scenes/LevelScene.h"
#include "scenes/Palette.h"
#include "scenes/SceneList.h"
#include "scenes/UiKit.h"

namespace carpark {

namespace {

using namespace levelscene;

// Line breaks in the body are set by hand to suit the page's text area, so longer wording needs
// new breaks.
struct Page {
    const char* title;
    const char* body;
};

// The controls as the driving screen has them.
constexpr Page kPages[5] = {
    {"1/5  START THE ENGINE",
     "Press the round START button at the bottom right.\nThe pedals and the D / R selector work only\nonce the engine "
     "runs."},
    {"2/5  PEDALS",
     "Hold the tall pedal on the right to accelerate.\nHold the wide pedal next to it to brake.\nRelease both and the car "
     "rolls to a stop."},
    {"3/5  DRIVE OR REVERSE",
     "Press D to drive forwards, R to reverse.\nThe accelerator moves the car the way\nthe selector points."},
    {"4/5  STEERING",
     "Turn the steering wheel at the bottom left.\nArrow buttons or tilting the phone can\nbe chosen instead in the "
     "settings."},
    {"5/5  PARK IT",
     "Drive into the bay under the green arrow and stop\nwith the whole car inside the lines before the\ncountdown at the "
     "top ends. Walls cost health: avoid them!"},
};

// Builds all five pages at once, stacked in the same place. Tutorial receives the images in
// separate lists: menu for the shade, frame and close button that the pages share, and one list
// per page for what changes. An image left out of these lists is unknown to Tutorial.
void BuildTutorial(Rig& rig, StageOne& stage) {
    cp::Scene& scene = *rig.scene;
    auto& overlay = uikit::MakeCanvas(scene, "Tutorial", 60);
    auto& t = rig.logic->AddComponent<Tutorial>();
    t.TutorialSelf = &overlay;
    stage.Tutorial = &overlay;

    t.menu.push_back(&uikit::MakeBackdrop(scene, overlay, "TutorialShade", {0, 0, 0, 0.55f}));
    cp::Image& frame = uikit::MakeImage(scene, overlay, "TutorialFrame", uikit::Pin(uikit::kCentre, {410, 170, 1100, 740}),
                                        {0.08f, 0.1f, 0.14f, 0.97f});
    t.menu.push_back(&frame);
    // The handler holds a reference to the Tutorial component, so the component must outlive the
    // button. The same goes for the page buttons below.
    cp::Button& close = uikit::MakeButton(
        scene, overlay, names::TutorialCloseButton, uikit::Pin(uikit::kCentre, {1362, 186, 132, 132}), "",
        [&t] { t.Close(); }, palette::kDanger);
    cp::Image& cross =
        uikit::MakeImage(scene, close.gameObject(), "TutorialCloseIcon", {{36, 36}, {60, 60}}, cp::Color::White(), "close");
    // Touches pass through the icon to the button beneath it, which would otherwise be blocked in
    // its middle.
    cross.raycastTarget = false;
    // The cross is tied to the button's image instead of being listed in menu, where only the
    // button's image goes.
    uikit::FollowImage(cross, *close.gameObject().GetComponent<cp::Image>());
    t.menu.push_back(close.gameObject().GetComponent<cp::Image>());

    // Lets the loop reach the five separately named lists by page number.
    std::vector<cp::Image*>* pages[5] = {&t.tutorial1, &t.tutorial2, &t.tutorial3, &t.tutorial4, &t.tutorial5};
    for (int p = 0; p < 5; ++p) {
        const std::string n = std::to_string(p + 1);
        cp::Image& page = uikit::MakeImage(scene, overlay, "TutorialPage" + n,
                                           uikit::Pin(uikit::kCentre, {460, 330, 1000, 420}), {0.13f, 0.16f, 0.22f, 1});
        pages[p]->push_back(&page);
        PanelText(rig, page, "TutorialTitle" + n, {20, 10}, {960, 80}, kPages[p].title, 52.0f).color = palette::kStar;
        PanelText(rig, page, "TutorialText" + n, {20, 110}, {960, 300}, kPages[p].body, 38.0f);
        const bool last = p == 4;
        std::function<void()> press;
        // Each page's button calls its own step: page index 0 calls Next1, index 3 calls Next4,
        // and the last one calls STartOK. A new page needs a case here as well as an entry in
        // kPages and a list above.
        switch (p) {
            case 0: press = [&t] { t.Next1(); }; break;
            case 1: press = [&t] { t.Next2(); }; break;
            case 2: press = [&t] { t.Next3(); }; break;
            case 3: press = [&t] { t.Next4(); }; break;
            default: press = [&t] { t.STartOK(); }; break;
        }
        // TutorialNextButtons is read only for indices 0 to 3, as the last page takes the other
        // name.
        const char* button = last ? names::STartOKButton : names::TutorialNextButtons[p];
        // Every page's button has the same rectangle, so the player can press one spot all the way
        // through. It starts at 760, just below the page, which ends at 330 + 420 = 750.
        cp::Button& b = uikit::MakeButton(scene, overlay, button, uikit::Pin(uikit::kCentre, {810, 760, 300, 132}),
                                          last ? "START" : "NEXT", std::move(press), palette::kGo);
        auto* img = b.gameObject().GetComponent<cp::Image>();
        pages[p]->push_back(img);
    }
}

// Lays out the car park for both scenes. BuildCommon has to come first, because the rig it returns
// supplies the palette and the parent objects used by everything after it.
void BuildCarPark(cp::Scene& scene, bool joyrideScene) {
    cp::Prefs& prefs = scene.engine().prefs();
    Options o;
    o.sceneIndex = joyrideScene ? kJoyrideParkScene : kCarParkScene;
    o.joyrideScene = joyrideScene;
    // The saved level is read once, while the scene is being built, so it must be stored before
    // the scene loads. Free driving ignores it.
    o.spawn = joyrideScene ? layout::CarParkJoyrideSpawn() : layout::CarParkSpawn(prefs.GetInt(keys::Level));
    Rig rig = BuildCommon(scene, o);
    const auto& pal = *rig.palette;

    const layout::Rect2 floor = layout::CarParkFloor();
    // The ground is centred on the floor and reaches 20 past it on each side. A floor from -30 to
    // 50 gets centre 10 and width 120, covering -50 to 70.
    scenery::MakeGround(scene, rig.world, "Ground", (floor.minX + floor.maxX) * 0.5f, (floor.minZ + floor.maxZ) * 0.5f,
                        floor.maxX - floor.minX + 40.0f, floor.maxZ - floor.minZ + 40.0f, pal.asphalt);
    BuildBlocks(rig, rig.world, "Wall", layout::CarParkWalls(), pal.wall);
    BuildBlocks(rig, rig.world, "Kerb", layout::CarParkKerbs(), pal.kerb);
    BuildBlocks(rig, rig.world, "Pillar", layout::CarParkPillars(), pal.pillar);

    auto& markings = scene.CreateObject("Markings", rig.world);
    int slot = 0;
    // The counter is raised before use, so the names run from Slot1.
    for (const layout::Pose& p : layout::CarParkRowSlots())
        PaintBay(rig, &markings, "Slot" + std::to_string(++slot), p, layout::BayKind::NoseIn);
    // Of the target bays, only the kerbside ones get their lines in this pass; the row slots above
    // are painted as nose-in.
    for (const layout::BayDef& b : layout::CarParkBays())
        if (b.kind == layout::BayKind::Kerbside) PaintBay(rig, &markings, std::string(b.name), b.pose, b.kind);

    BuildParkedVehicles(rig, layout::CarParkProps());
    BuildFuelStation(rig, layout::CarParkFuelStation());

    // Filled in the order of CarParkBays, which may hold at most 36 entries because the index is
    // not checked. Entries beyond a shorter list stay null.
    std::array<cp::GameObject*, 36> bays{};
    size_t i = 0;
    for (const layout::BayDef& b : layout::CarParkBays())
        bays[i++] = &MakeBay(rig, rig.spots, std::string(b.name), b.pose, b.kind).gameObject();

    // Free driving keeps the bays made above but gets no StageOne and no tutorial.
    if (joyrideScene) {
        AddJoyRide(rig);
        return;
    }
    auto& stage = rig.logic->AddComponent<StageOne>();
    // Pairs by position: the bay at index n goes into the field at index n of kBayFields.
    // Reordering either list alone would hand StageOne the wrong bays without a compile error.
    for (size_t n = 0; n < StageOne::kBayFields.size(); ++n) stage.*StageOne::kBayFields[n] = bays[n];
    // Comes after the stage is created, since it stores the overlay in it.
    BuildTutorial(rig, stage);
}

}  // namespace

void BuildCarParkScene(cp::Scene& scene) { BuildCarPark(scene, false); }

void BuildJoyrideParkScene(cp::Scene& scene) { BuildCarPark(scene, true); }

}  // namespace carpark
