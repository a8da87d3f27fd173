/*
 * Assembles the working parts of a level scene: the player's cars, the driving controls, the HUD,
 * the pause, failed and passed panels, the rating prompt and the sounds. BuildCommon comes first
 * and returns a Rig, the bundle of pointers through which the other functions find what is already
 * built. A scene then adds its own bays, paint, blocks, parked vehicles and fuel station from the
 * layout tables, handing the same Rig to each call. AddJoyRide and BuildFuelStation read Rig
 * fields that BuildCommon fills, so neither can run before it. The level number and the free-drive
 * flag come from the prefs, not from the caller.
 */
#include "scenes/LevelScene.h"
#include "scenes/ReplayBar.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraSwitch.h"
#include "camera/CameraTouch.h"
#include "camera/CameraViews.h"
#include "core/CarTable.h"
#include "core/Keys.h"
#include "core/Levels.h"
#include "core/LoadScreen.h"
#include "core/SoundHolders.h"
#include "core/UiNames.h"
#include "menu/AdTimer.h"
#include "menu/Audio_Background.h"
#include "menu/CarSelection.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "play/B1.h"
#include "play/B2.h"
#include "play/B3.h"
#include "play/B4.h"
#include "play/CoinsEarned.h"
#include "play/FailReason.h"
#include "play/GateSwing.h"
#include "play/JoyRide.h"
#include "play/LevelFailed.h"
#include "play/LevelPassed.h"
#include "play/LevelProgress.h"
#include "play/ParkingTimes.h"
#include "play/Parkingspot.h"
#include "play/PauseScript.h"
#include "play/RestartCurrentScene.h"
#include "play/Timer.h"
#include "play/resetCar.h"
#include "scenes/CarPrefab.h"
#include "scenes/DrivingScreen.h"
#include "scenes/HudPlaces.h"
#include "scenes/Palette.h"
#include "scenes/SceneKit.h"
#include "scenes/SceneList.h"
#include "scenes/UiKit.h"
#include "vehicle/ControlLayout.h"
#include "vehicle/GasRefill.h"
#include "vehicle/PropVehicleCollision.h"

namespace carpark {

// Each entry pairs a bay with the level it ends. The bays of the stored level stay as they are and
// the others are switched off, so a level number that matches no entry leaves none of them active.
// Null bays are skipped.
void LevelBays::Start() {
    const int level = prefs().GetInt(keys::Level);
    for (auto& [bay, endsLevel] : bays)
        if (bay && endsLevel != level) bay->SetActive(false);
}

namespace levelscene {

namespace {

using uikit::Pin;
using uikit::Placement;

using palette::kBlue;
using palette::kDim;
using palette::kGo;
using palette::kGrey;
using palette::kPanel;
using palette::kStar;

/// A button whose label follows its image, so hiding the image hides the whole button.
cp::Button& PanelButton(Rig& rig, cp::GameObject& parent, const std::string& name, const Placement& at,
                        const std::string& label, std::function<void()> onClick, cp::Color color,
                        std::vector<cp::Image*>& group) {
    cp::Button& b = uikit::MakeButton(*rig.scene, parent, name, at, label, std::move(onClick), color);
    // The caller's group is the list of images its panel script holds. A button left out of it
    // would not be shown or hidden with the rest of the panel.
    group.push_back(b.gameObject().GetComponent<cp::Image>());
    return b;
}

// The level's own sounds are the interface's: 2D, at their own gain, and still heard while a
// panel that pauses the game opens.
cp::AudioSource& Sound(cp::Scene& scene, cp::GameObject& o, const char* clip) {
    // The source lives on the object passed in, so each sound gets an object of its own. The clip
    // is looked up by name in the engine's clip store. Callers that need another bus, such as the
    // music, change it afterwards.
    auto& src = o.AddComponent<cp::AudioSource>();
    src.clip = scene.engine().audio().clips().Get(clip);
    src.bus = cp::AudioBus::Interface;
    return src;
}

// Sensors are children of a turned bay, so their world centres must be turned back before they can
// serve as local positions. For a bay at (10, 20) with yaw 90, the world point (11.3, 0.9, 20)
// becomes (0, 0.9, 1.3): 1.3 m ahead along the bay. The height passes through unchanged because
// bays stand at y = 0.
cp::Vec3 Local(const layout::Pose& bay, cp::Vec3 world) {
    // Offset of a world point from the bay centre, in the bay's own axes.
    cp::Quat inv = layout::YawRotation(bay.yaw).Inverse();
    return inv * cp::Vec3{world.x - bay.x, world.y, world.z - bay.z};
}

// Builds every car of the table at the spawn pose, under one holder that carries the selection
// script. This has to run before the driving screen, the camera button and the reset script are
// set up, as they take their lists from the vectors filled here.
void BuildPlayerCars(Rig& rig, const Options& options) {
    cp::Scene& scene = *rig.scene;
    auto& holder = scene.CreateObject("PlayerCars");
    rig.carHolder = &holder;
    holder.transform().SetPosition({options.spawn.x, 0.0f, options.spawn.z});
    holder.transform().SetRotation(layout::YawRotation(options.spawn.yaw));
    holder.AddComponent<CarSelection>();
    // Only the selected car is live from the first frame, so the others never wake.
    const int selected = scene.engine().prefs().GetInt(keys::Character);
    for (int i = 0; i < kCarCount; ++i) {
        CarPrefabOptions o;
        o.parent = &holder;
        o.position = {options.spawn.x, 0.0f, options.spawn.z};
        o.yaw = options.spawn.yaw;
        // The stored selection is compared with the table index and is not clamped, so a value
        // outside 0..kCarCount-1 would build all the cars inactive.
        o.active = i == selected;
        CarParts parts = BuildCar(scene, i, o);
        // The four vectors grow in step: index i is the same car in cars, controls, orbits and
        // views. Entries are pushed even when a part is null, so later loops test each pointer.
        rig.cars.push_back(parts.root);
        rig.controls.push_back(parts.controls);
        rig.orbits.push_back(parts.touchOrbit);
        rig.views.push_back(parts.views);
    }
}

/// Under RESET: the camera's views, named on the button, for whichever car is driven.
void BuildCameraButton(Rig& rig, cp::GameObject& hud) {
    cp::Scene& scene = *rig.scene;
    // The click handler outlives this call and the Rig, which is a local of BuildCommon, so it
    // captures its own copy of the list.
    std::vector<CameraViews*> views = rig.views;
    cp::Button& b = uikit::MakeButton(
        scene, hud, names::CameraButton, places::kCamera, "",
        [views] {
            // The driven car is looked up at each press by testing which one is active, not fixed
            // when the button is built. The cars that are not driven keep the view they had.
            for (CameraViews* v : views)
                if (v && v->gameObject().activeInHierarchy()) v->Next();
        },
        kGrey);
    cp::Image& own = *b.gameObject().GetComponent<cp::Image>();
    cp::Image& icon =
        uikit::MakeImage(scene, b.gameObject(), "CameraButtonIcon", {{53, 12}, {64, 64}}, cp::Color::White(), "camera");
    // The icon lies over the button, so it must not catch the touches meant for it.
    icon.raycastTarget = false;
    uikit::FollowImage(icon, own);
    cp::Text& caption = uikit::MakeText(scene, b.gameObject(), "CameraButtonLabel", {{0, 80}, {170, 40}}, "CHASE", 26.0f);
    uikit::FollowImage(caption, own);
    // All the cars write to the same caption. Each one's views are pointed at it here, so
    // whichever car is driven can name its current view on the button.
    for (CameraViews* v : views)
        if (v && v->views) v->views->text = &caption;
}

// Needs rig.logic, for the progress component, and rig.views, for the camera button. The three
// scripts come in as references to components on the logic object, so the handlers that capture
// them stay valid after this function returns.
void BuildHud(Rig& rig, Timer& timer, PauseScript& pause, resetCar& reset) {
    cp::Scene& scene = *rig.scene;
    auto& hud = uikit::MakeCanvas(scene, "LevelHud", 20);
    // Under the light switches, clear of the star preview at the top right.
    timer.countdownText = &uikit::MakeText(scene, hud, "CountdownText", Pin(uikit::kTop, {810, 160, 300, 80}), "", 64.0f);
    timer.countdownText->bold = true;
    // Free drive and the untimed levels have no countdown to watch.
    if (rig.joyride || Timer::Untimed(rig.level)) timer.countdownText->SetEnabled(false);
    auto& progress = rig.logic->AddComponent<LevelProgress>();
    progress.text = &uikit::MakeText(scene, hud, "ProgressText", Pin(uikit::kTop, {660, 240, 600, 50}), "", 38.0f);
    progress.text->bold = true;
    cp::Button& pb = uikit::MakeButton(
        scene, hud, names::PauseButton, places::kPause, "", [&pause] { pause.PauseOn(); }, kGrey);
    cp::Image& pauseIcon =
        uikit::MakeImage(scene, pb.gameObject(), "PauseButtonIcon", {{36, 36}, {60, 60}}, cp::Color::White(), "pause");
    pauseIcon.raycastTarget = false;
    uikit::FollowImage(pauseIcon, *pb.gameObject().GetComponent<cp::Image>());
    cp::Button& rb = uikit::MakeButton(
        scene, hud, "ResetCarButton", places::kReset, "RESET", [&reset] { reset.ResCar(); }, kGrey);
    // The reset script is given the button's whole object, not just its image, because the button
    // does not exist yet when the script is added in BuildCommon.
    reset.Button = &rb.gameObject();
    BuildCameraButton(rig, hud);
}

// The panel is shown and hidden through its images, not by switching its root object. Backdrop,
// box and buttons go into the script's list, while the texts made by PanelText follow the box and
// need no entry.
void BuildPausePanel(Rig& rig, cp::GameObject& canvas, PauseScript& pause, RestartCurrentScene& replay) {
    cp::Scene& scene = *rig.scene;
    auto& root = uikit::MakeNode(scene, canvas, names::PausePanel, {{0, 0}, {1920, 1080}});
    root.GetComponent<cp::RectTransform>()->stretch = cp::Stretch::Parent;
    // This must stay a reference: the images are added straight to the script's own list, and a
    // copy would leave the script with nothing to show.
    auto& g = pause.PauseBackground;
    g.push_back(&uikit::MakeBackdrop(scene, root, "PauseBackground", kDim));
    cp::Image& box = uikit::MakeImage(scene, root, "PauseBox", Pin(uikit::kCentre, {660, 160, 600, 760}), kPanel);
    g.push_back(&box);
    PanelText(rig, box, "PauseTitle", {0, 20}, {600, 80}, "PAUSED", 56.0f);
    // ParkingTimes finds this by name when it starts, so the object stays active.
    PanelText(rig, box, "Parkings(how many)", {0, 110}, {600, 60}, "PARKINGS : 0", 34.0f);
    // The pointer is copied for the menu handler and may be null if no loader was found. The
    // handler then still runs the script's Menu step but loads no scene.
    LoadScreen* loader = rig.loader;
    PanelButton(
        rig, root, names::ResumeButton, Pin(uikit::kCentre, {760, 360, 400, 132}), "RESUME", [&pause] { pause.PauseOff(); },
        kGo, g);
    PanelButton(
        rig, root, "PauseReplayButton", Pin(uikit::kCentre, {760, 528, 400, 132}), "REPLAY",
        [&replay] { replay.ReplayScene(); }, kBlue, g);
    PanelButton(
        rig, root, "PauseMenuButton", Pin(uikit::kCentre, {760, 696, 400, 132}), "MENU",
        [&pause, loader] {
            pause.Menu();
            if (loader) loader->LoadLevel(kMenuScene);
        },
        kGrey, g);
    // Nothing else hides the pause panel: it starts hidden.
    for (cp::Image* img : g) img->SetEnabled(false);
    rig.logic->AddComponent<ParkingTimes>();
}

// Built like the pause panel, with its images listed in the script's Menu, but nothing is switched
// off here. The buttons start at y 440, 608 and 776 and are 132 high, which leaves gaps of 36 and
// ends at 908, inside the box that reaches 940.
void BuildFailedPanel(Rig& rig, cp::GameObject& canvas, LevelFailed& failed, RestartCurrentScene& replay) {
    cp::Scene& scene = *rig.scene;
    auto& root = uikit::MakeNode(scene, canvas, "FailedPanel", {{0, 0}, {1920, 1080}});
    root.GetComponent<cp::RectTransform>()->stretch = cp::Stretch::Parent;
    // Kept in the Rig so that AddJoyRide can hand the panel to the free-drive script later.
    rig.failedPanel = &root;
    auto& g = failed.Menu;
    g.push_back(&uikit::MakeBackdrop(scene, root, "FailedBackground", kDim));
    cp::Image& box = uikit::MakeImage(scene, root, "FailedBox", Pin(uikit::kCentre, {660, 220, 600, 720}), kPanel);
    g.push_back(&box);
    PanelText(rig, box, "FailedTitle", {0, 30}, {600, 80}, "LEVEL FAILED", 60.0f).color = {0.95f, 0.25f, 0.2f, 1};
    cp::Text& reason = PanelText(rig, box, "FailedReason", {0, 120}, {600, 60}, "OUT OF TIME", 40.0f);
    reason.bold = true;
    rig.logic->AddComponent<FailReason>().text = &reason;
    LoadScreen* loader = rig.loader;
    PanelButton(
        rig, root, names::FailedReplayButton, Pin(uikit::kCentre, {760, 440, 400, 132}), "REPLAY",
        [&replay] { replay.ReplayScene(); }, kGo, g);
    PanelButton(
        rig, root, "FailedMenuButton", Pin(uikit::kCentre, {760, 608, 400, 132}), "MENU",
        [&failed, loader] {
            failed.MenuButton();
            if (loader) loader->LoadLevel(kMenuScene);
        },
        kGrey, g);
    BuildWatchButton(scene, root, "FailedWatchButton", Pin(uikit::kCentre, {760, 776, 400, 132}), box);
}

// Besides the panel itself, this decides whether a next-level button exists at all. The four
// button places start at x 426, 702, 978 and 1254, each 240 wide with gaps of 36, and fill the box
// from 390 to 1530 with a margin of 36. Without a next level the last place stays empty.
void BuildPassedPanel(Rig& rig, cp::GameObject& canvas, LevelPassed& passed, RestartCurrentScene& replay,
                      const Options& options) {
    const int sceneIndex = options.sceneIndex;
    cp::Scene& scene = *rig.scene;
    auto& root = uikit::MakeNode(scene, canvas, "PassedPanel", {{0, 0}, {1920, 1080}});
    root.GetComponent<cp::RectTransform>()->stretch = cp::Stretch::Parent;
    rig.passedPanel = &root;
    auto& g = passed.Menu;
    g.push_back(&uikit::MakeBackdrop(scene, root, "PassedBackground", kDim));
    cp::Image& box = uikit::MakeImage(scene, root, "PassedBox", Pin(uikit::kCentre, {390, 190, 1140, 700}), kPanel);
    g.push_back(&box);
    PanelText(rig, box, "PassedTitle", {0, 30}, {1140, 90}, "LEVEL COMPLETE", 64.0f).color = {0.3f, 0.95f, 0.4f, 1};
    // The stars belong to the panel's images, so they are hidden with it during play; the rating
    // then shows the ones earned.
    const char* stars[3] = {"Star1", "Star2", "Star3"};
    // The stars start at x 760, 900 and 1040 and are 120 wide, so the row runs from 760 to 1160
    // and is centred on 960, the middle of the 1920 wide layout.
    for (int s = 0; s < 3; ++s)
        g.push_back(&uikit::MakeImage(scene, root, stars[s],
                                      Pin(uikit::kCentre, {760.0f + 140.0f * static_cast<float>(s), 380, 120, 120}), kStar,
                                      "star"));
    uikit::MakeText(scene, root, "TotalStars", Pin(uikit::kCentre, {560, 320, 800, 50}), "YOUR RATING", 34.0f);
    uikit::MakeText(scene, root, "TotalXP", Pin(uikit::kCentre, {560, 510, 800, 70}), "TOTAL XP : 0", 44.0f);
    auto& coins = rig.logic->AddComponent<CoinsEarned>();
    coins.panel = &box;
    coins.text =
        &uikit::MakeText(scene, root, "CoinsEarnedText", Pin(uikit::kCentre, {560, 580, 800, 70}), "", 44.0f, kStar);
    coins.text->bold = true;
    LoadScreen* loader = rig.loader;
    // The next level of the same scene reloads this scene with the new number; the level after the
    // last one of a scene lives in another scene, and after the last level there is none.
    const int next = rig.level + 1;
    const int nextScene = SceneOfLevel(next);
    // The button needs a following level, a scene that is not the free-drive one, and a stored
    // level that belongs to this scene. If the prefs hold a level of another scene, the button is
    // left out.
    if (!options.joyrideScene && nextScene >= 0 && SceneOfLevel(rig.level) == sceneIndex) {
        cp::Engine* engine = &scene.engine();
        PanelButton(
            rig, root, names::NextLevelButton, Pin(uikit::kCentre, {1254, 700, 240, 132}), "NEXT LEVEL",
            [&passed, engine, sceneIndex, nextScene] {
                // The script's step comes first, then the scene change if one is needed. Going
                // from level 3 to 4 stays in the car park, so NextLevel alone does the work; going
                // from 8 to 9 also loads the lot's scene.
                passed.NextLevel(sceneIndex);
                if (nextScene != sceneIndex) engine->scenes().LoadScene(nextScene);
            },
            kGo, g);
    }
    // Menu, replay, watch and next from left to right: going on is the thumb's natural reach.
    PanelButton(
        rig, root, "PassedReplayButton", Pin(uikit::kCentre, {702, 700, 240, 132}), "REPLAY",
        [&replay] { replay.ReplayScene(); }, kBlue, g);
    PanelButton(
        rig, root, "PassedMenuButton", Pin(uikit::kCentre, {426, 700, 240, 132}), "MENU",
        [&passed, loader] {
            passed.MenuButton();
            if (loader) loader->LoadLevel(kMenuScene);
        },
        kGrey, g);
    BuildWatchButton(scene, root, "PassedWatchButton", Pin(uikit::kCentre, {978, 700, 240, 132}), box);
}

// The prompt has a canvas of its own, and the script gets that whole canvas object instead of a
// list of images. That is why its buttons are made directly with uikit and not through
// PanelButton.
void BuildRatingPrompt(Rig& rig, LevelPassed& passed) {
    cp::Scene& scene = *rig.scene;
    auto& prompt = uikit::MakeCanvas(scene, "EnjoyPanel", 40);
    passed.Enjoy = &prompt;
    uikit::MakeBackdrop(scene, prompt, "EnjoyBackground", kDim);
    auto& box = uikit::MakeImage(scene, prompt, "EnjoyBox", Pin(uikit::kCentre, {540, 290, 840, 500}), kPanel);
    uikit::MakeText(scene, box.gameObject(), "EnjoyText", {{40, 40}, {760, 160}},
                    "ENJOYING THE GAME?\nRATE IT IN THE STORE!", 44.0f);
    uikit::MakeButton(
        scene, prompt, "YesRateButton", Pin(uikit::kCentre, {570, 600, 236, 132}), "RATE NOW",
        [&passed] { passed.YesRate(); }, kGo);
    uikit::MakeButton(
        scene, prompt, names::NotYetButton, Pin(uikit::kCentre, {842, 600, 236, 132}), "NOT YET",
        [&passed] { passed.NotYet(); }, kBlue);
    uikit::MakeButton(
        scene, prompt, "DontAskButton", Pin(uikit::kCentre, {1114, 600, 236, 132}), "DON'T ASK",
        [&passed] { passed.DontAsk(); }, kGrey);
}

}  // namespace

// Makes a text as a child of a panel image, so pos is measured from that image and not from the
// screen. The text follows the image's visibility, which keeps it out of the panel's image list.
cp::Text& PanelText(Rig& rig, cp::Image& owner, const std::string& name, cp::Vec2 pos, cp::Vec2 size,
                    const std::string& text, float fontSize) {
    cp::Text& t = uikit::MakeText(*rig.scene, owner.gameObject(), name, {pos, size}, text, fontSize);
    uikit::FollowImage(t, owner);
    return t;
}

// The order of the steps matters: cars before the driving screen and the reset script, the logic
// object before the scripts and sounds placed on it, the scripts before the panels whose buttons
// call them. Button handlers capture components or copied pointers, never the Rig, because it is a
// local here and is returned by value.
Rig BuildCommon(cp::Scene& scene, const Options& options) {
    Rig rig;
    rig.scene = &scene;
    cp::Prefs& prefs = scene.engine().prefs();
    rig.level = prefs.GetInt(keys::Level);
    rig.joyride = prefs.GetInt(keys::Joyride) == 1;
    rig.palette = std::make_shared<scenery::Palette>();

    BuildLevelLoader(scene);
    // The loader may be inactive while nothing is loading, so the search has to include inactive
    // objects. It must be found before the panels are built, since their menu buttons copy this
    // pointer.
    if (auto* l = scene.FindIncludingInactive("LevelLoader")) rig.loader = l->GetComponent<LoadScreen>();

    rig.world = &scene.CreateObject("World");
    rig.spots = &scene.CreateObject("Bays");
    rig.levelObjects = &scene.CreateObject("LevelObjects");
    rig.parkedVehicles = &scene.CreateObject("ParkedVehicles");

    auto& sun = scene.CreateObject("Sun", rig.world);
    sun.transform().SetRotation(cp::Quat::Euler(50.0f, -30.0f, 0.0f));
    auto& light = sun.AddComponent<cp::Light>();
    light.type = cp::LightType::Directional;
    light.intensity = 1.1f;

    BuildPlayerCars(rig, options);
    DrivingScreen ds = BuildDrivingScreen(scene, std::span<CarUserControl* const>(rig.controls));
    // Saved for BuildFuelStation, which gives these images to the refill trigger once the scene
    // adds its station.
    rig.refillButton = ds.refillButtonImages;
    // Only a finger that goes down on the camera's area turns the view.
    for (CameraTouch* orbit : rig.orbits)
        if (orbit) orbit->area = ds.touchArea;

    rig.logic = &scene.CreateObject("LevelLogic");
    auto& clickObj = scene.CreateObject("ClickSound", rig.logic);
    auto& click = clickObj.AddComponent<Audio_Click>();
    click.Click = &Sound(scene, clickObj, "click");
    auto& warnObj = scene.CreateObject("CountdownWarning", rig.logic);
    auto& warn = warnObj.AddComponent<AudioTimer>();
    warn.sound = &Sound(scene, warnObj, "countdown_warning");

    auto& timer = rig.logic->AddComponent<Timer>();
    timer.timesound = &warn;
    auto& failed = rig.logic->AddComponent<LevelFailed>();
    failed.sting = &Sound(scene, scene.CreateObject("FailedSting", rig.logic), "level_failed");
    auto& passed = rig.logic->AddComponent<LevelPassed>();
    passed.sting = &Sound(scene, scene.CreateObject("CompleteSting", rig.logic), "level_complete");
    // The driving music, as loud as the menu's and under the same setting.
    auto& musicObj = scene.CreateObject("BackgroundMusic", rig.logic);
    auto& music = Sound(scene, musicObj, "music_drive");
    // Sound puts its source on the interface bus, so the music has to be moved to its own bus
    // after the call.
    music.bus = cp::AudioBus::Music;
    music.loop = true;
    music.playOnAwake = true;
    musicObj.AddComponent<Audio_Background>().sound = &music;
    auto& pause = rig.logic->AddComponent<PauseScript>();
    pause.click = &click;
    auto& replay = rig.logic->AddComponent<RestartCurrentScene>();
    replay.click = &click;
    auto& reset = rig.logic->AddComponent<resetCar>();
    // This takes the list as it stands now, so the cars must already have been built.
    reset.Cars = rig.cars;
    // The gift-ad cool-down keeps running while the player drives.
    rig.logic->AddComponent<AdTimer>();

    // The HUD comes before the loop below, which looks its buttons up by name. A name that is not
    // found is skipped without a message, so renaming a button here without changing the loop
    // would drop it from the fixed list.
    BuildHud(rig, timer, pause, reset);
    // A moved driving control keeps clear of the level's own buttons too.
    for (const char* name : {names::PauseButton, "ResetCarButton", names::CameraButton})
        if (cp::GameObject* o = scene.FindIncludingInactive(name)) ds.layout->fixed.push_back(o);
    auto& panels = uikit::MakeCanvas(scene, "LevelPanels", 30);
    BuildPausePanel(rig, panels, pause, replay);
    BuildFailedPanel(rig, panels, failed, replay);
    BuildPassedPanel(rig, panels, passed, replay, options);
    BuildRatingPrompt(rig, passed);
    BuildReplayBar(scene, rig.views);
    BuildScreenWatch(scene, &pause);
    BuildSoundMix(scene);
    return rig;
}

// Builds one working bay: the parent object at the pose, four trigger columns, the ground marker,
// the gate sign and the coin sound, all wired into the Parkingspot that is returned. It paints no
// lines; PaintBay does that separately, so slots that are not bays can be painted too.
Parkingspot& MakeBay(Rig& rig, cp::GameObject* parent, std::string name, const layout::Pose& pose, layout::BayKind kind) {
    cp::Scene& scene = *rig.scene;
    const auto& pal = *rig.palette;
    const layout::BaySize size = layout::SizeOf(kind);
    auto& bay = scene.CreateObject(name, parent);
    bay.SetTag("Parkingspot");
    bay.transform().SetPositionAndRotation({pose.x, 0.0f, pose.z}, layout::YawRotation(pose.yaw));
    auto& spot = bay.AddComponent<Parkingspot>();

    auto centres = layout::SensorCentres(pose);
    // Makes sensor i, counted from 0, and names it from 1: bay P1 gets P1B1 to P1B4. The collider
    // is a trigger, so it reports a car without blocking it. At 1.4 m high around a centre 0.9 m
    // up, a column spans 0.2 to 1.6 m above the ground.
    auto sensor = [&](int i) -> cp::GameObject& {
        auto& o = scene.CreateObject(name + "B" + std::to_string(i + 1), &bay);
        o.transform().SetLocalPosition(Local(pose, centres[static_cast<size_t>(i)]));
        auto& c = o.AddComponent<cp::BoxCollider>();
        c.isTrigger = true;
        c.size = layout::kSensors.size;
        return o;
    };
    // The indices follow the order of SensorCentres: front left, front right, rear right, rear
    // left. Each corner has its own component type, so the order here fixes which type stands at
    // which corner.
    spot.b1 = &sensor(0).AddComponent<B1>();
    spot.b2 = &sensor(1).AddComponent<B2>();
    spot.b3 = &sensor(2).AddComponent<B3>();
    spot.b4 = &sensor(3).AddComponent<B4>();

    // The target glows on the ground: chevrons gliding into the bay (its guide arrow), inside a
    // glowing outline round the marker, where standing is always enough (its line is drawn 30 cm
    // in from the plane's edge).
    const layout::BaySize marker = layout::MarkerOf(kind);
    auto& arrow = scene.CreateObject(name + "Arrow", &bay);
    // One centimetre above the outline plane, which itself lies 2 cm above the ground. Planes at
    // the same height would flicker against each other.
    arrow.transform().SetLocalPosition({0, 0.03f, 0});
    auto& ar = arrow.AddComponent<cp::MeshRenderer>();
    ar.mesh = cp::MeshKind::Plane;
    ar.size = {marker.width * 0.75f, 0.0f, marker.length * 0.9f};
    ar.material = pal.arrow;
    ar.castShadows = false;
    spot.Arrow = &arrow;

    auto& cube = scene.CreateObject(name + "Cube", &bay);
    cube.transform().SetLocalPosition({0, 0.02f, 0});
    auto& cr = cube.AddComponent<cp::MeshRenderer>();
    cr.mesh = cp::MeshKind::Plane;
    cr.size = {marker.width + 0.6f, 0.0f, marker.length + 0.6f};
    cr.material = pal.marker;
    cr.castShadows = false;
    spot.Cube = &cube;

    // A sign at the far end of the bay that swings when the bay is done.
    auto& gate = scene.CreateObject(name + "Gate", &bay);
    // Half the length reaches the painted end and 0.3 m more puts the post just beyond it: for a
    // bay 5 m long that is 2.8 m from the centre. Being local, the offset turns with the bay's
    // yaw.
    gate.transform().SetLocalPosition({0, 0, size.length * 0.5f + 0.3f});
    auto& gr = gate.AddComponent<cp::MeshRenderer>();
    gr.mesh = cp::MeshKind::Box;
    gr.size = {0.15f, 1.6f, 0.15f};
    // Half of the 1.6 m height, so the post stands on the ground while the object's own origin
    // stays at its foot.
    gr.offset = {0, 0.8f, 0};
    gr.material = pal.pillar;
    auto& anim = gate.AddComponent<cp::Animator>();
    // The gate starts closed. The same animator is handed to the Parkingspot below, which gives
    // the bay its hold on the swing.
    anim.SetBool("open", false);
    gate.AddComponent<GateSwing>();
    spot.anim = &anim;

    auto& coinObj = scene.CreateObject(name + "Coin", &bay);
    auto& coin = coinObj.AddComponent<Audio_Coin>();
    coin.coin = &Sound(scene, coinObj, "coin");
    spot.coin = &coin;
    return spot;
}

// Paints the outline as separate strips, one for each edge, from the corners of the painted size.
// The corners run front left, front right, rear right, rear left, the same order as the sensors.
void PaintBay(Rig& rig, cp::GameObject* parent, const std::string& name, const layout::Pose& pose, layout::BayKind kind) {
    const layout::BaySize size = layout::SizeOf(kind);
    const float line = 0.12f;
    auto corners = layout::Corners(pose, size.width, size.length);
    // Both long sides, and for nose-in bays the far end; kerbside bays get both ends.
    auto edge = [&](int a, int b, const char* suffix) {
        // The middle of the edge. These are ground points, so the y of a Vec2 holds world Z here.
        cp::Vec2 p{(corners[static_cast<size_t>(a)].x + corners[static_cast<size_t>(b)].x) * 0.5f,
                   (corners[static_cast<size_t>(a)].y + corners[static_cast<size_t>(b)].y) * 0.5f};
        cp::Vec2 d{corners[static_cast<size_t>(b)].x - corners[static_cast<size_t>(a)].x,
                   corners[static_cast<size_t>(b)].y - corners[static_cast<size_t>(a)].y};
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // X comes first in atan2 because yaw 0 looks along +Z and grows towards +X. An edge
        // running 3 m along X gives atan2(3, 0), which is 90 degrees, with a length of 3. The
        // factor turns radians into degrees.
        float yaw = std::atan2(d.x, d.y) * 57.2957795f;
        scenery::MakePaint(*rig.scene, parent, name + suffix, {p.x, p.y, yaw}, line, len, rig.palette->paint);
    };
    edge(3, 0, "LineLeft");
    edge(2, 1, "LineRight");
    edge(0, 1, "LineEnd");
    // A nose-in bay keeps its rear edge, the side a car enters from, free of paint.
    if (kind == layout::BayKind::Kerbside) edge(3, 2, "LineStart");
}

// Numbers the blocks from 1 in table order, so the prefix "Wall" gives Wall1, Wall2 and so on.
// Reordering a table renames its blocks, and an empty table builds nothing.
void BuildBlocks(Rig& rig, cp::GameObject* parent, const std::string& prefix, std::span<const layout::BoxDef> boxes,
                 const std::shared_ptr<cp::Material>& mat) {
    int n = 0;
    for (const auto& b : boxes) scenery::MakeBlock(*rig.scene, parent, prefix + std::to_string(++n), b, mat);
}

void BuildParkedVehicles(Rig& rig, std::span<const layout::PropCarDef> props) {
    int n = 0;
    for (const auto& p : props) {
        // Cars and trucks share one counter, so a car, a truck and a car become ParkedCar1,
        // ParkedTruck2 and ParkedCar3. The number is the place in the table, not a count per kind.
        auto& v = scenery::MakeParkedVehicle(*rig.scene, rig.parkedVehicles,
                                             (p.truck ? "ParkedTruck" : "ParkedCar") + std::to_string(++n), p, *rig.palette);
        auto& prop = v.AddComponent<PropVehicleCollision>();
        // The lights are collected from the finished vehicle, so this has to follow
        // MakeParkedVehicle.
        prop.Hazards = scenery::HazardLightsOf(v);
    }
}

// The refill script goes on the station's trigger child, found by name, and gets the button images
// saved by BuildCommon. If the station has no child of that name, it is built as scenery without
// refilling.
void BuildFuelStation(Rig& rig, const layout::FuelStationDef& def) {
    auto& station = scenery::MakeFuelStation(*rig.scene, rig.world, def, *rig.palette);
    if (cp::Transform* t = station.transform().Find("FuelTrigger")) {
        auto& refill = t->gameObject().AddComponent<GasRefill>();
        refill.GasRefillButton = rig.refillButton;
    }
}

// Hands the free-drive script the roots for parked vehicles, bays and level objects, and the two
// result panels. It does not look at rig.joyride, so the caller or the script itself has to deal
// with the mode. The World root is not passed on.
JoyRide& AddJoyRide(Rig& rig) {
    auto& j = rig.logic->AddComponent<JoyRide>();
    j.Cars = rig.parkedVehicles;
    j.Spots = rig.spots;
    j.Levels = rig.levelObjects;
    j.Failed = rig.failedPanel;
    j.Passed = rig.passedPanel;
    return j;
}

}  // namespace levelscene
}  // namespace carpark
