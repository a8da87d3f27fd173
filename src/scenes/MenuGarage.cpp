// The garage: the showroom of display cars on the turntable, its controls, the plate editor and
// the refuel and coin dialogs.
#include "camera/CinematicCamRotate.h"
#include "core/CarTable.h"
#include "core/Keys.h"
#include "core/SoundHolders.h"
#include "core/UiNames.h"
#include "menu/AdRewardManager.h"
#include "menu/Audio_Background.h"
#include "menu/CarMarkers.h"
#include "menu/CarSelection.h"
#include "menu/CarStats.h"
#include "menu/CoinsCount.h"
#include "menu/CustomPlate.h"
#include "menu/Goals.h"
#include "menu/LeaderboardPanel.h"
#include "menu/LevelLocks.h"
#include "menu/LevelStars.h"
#include "menu/PlayNext.h"
#include "menu/PlayerLevel.h"
#include "menu/Settings.h"
#include "menu/VolumeSlider.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "play/ParkingTimes.h"
#include "play/PlayedGameTime.h"
#include "scenes/Builders.h"
#include "scenes/CarLook.h"
#include "scenes/LayoutEditorPage.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuStage.h"
#include "scenes/Palette.h"
#include "scenes/SceneKit.h"
#include "scenes/SceneList.h"
#include "scenes/UiKit.h"
#include "vehicle/LayoutEditor.h"
#include "vehicle/TouchTrigger.h"

namespace carpark::menukit {

namespace {

/// What the plate editor shows of the typed text. The store keeps the text exactly as typed; only
/// this preview is cut short and made printable, so no plate can push the layout apart.
class MenuPlatePreview : public cp::Component {
public:
    // Twice kPlateCharacters, so a plate of nine typed characters stays whole; the cut is for a
    // longer plate the player already has.
    static constexpr size_t kShownCharacters = 18;
    cp::InputField* field = nullptr;
    cp::Text* preview = nullptr;
    // Works from the field's current text on every call instead of waiting for a change event, so
    // typing, text set by a script and a change of focus all reach the preview the same way.
    void LateUpdate() override {
        if (!field || !preview) return;
        std::string shown;
        size_t characters = 0;
        bool cut = false;
        for (size_t i = 0; i < field->text.size(); ++i) {
            // Plain char may be signed: without the cast a UTF-8 byte above 0x7f could turn
            // negative, pass the u < 0x20 test below and be shown as a question mark.
            auto u = static_cast<unsigned char>(field->text[i]);
            // UTF-8 continuation bytes have the form 10xxxxxx. A letter stored as C3 A9 counts
            // once: C3 masks to C0 and starts a character, A9 masks to 80 and does not.
            const bool starts = (u & 0xC0) != 0x80;
            // Tested only where a character starts, so the cut cannot split a multi-byte one.
            // Exactly 18 characters pass whole; the start of a 19th triggers the cut.
            if (starts && characters == kShownCharacters) {
                cut = true;
                break;
            }
            if (starts) ++characters;
            // Control characters, line breaks included, become a question mark; continuation bytes
            // are 0x80 or above and pass unchanged.
            shown.push_back(u < 0x20 || u == 0x7f ? '?' : field->text[i]);
        }
        if (cut) shown += "...";
        if (field->focused) shown += "|";
        // Assigns only on a difference, so an unchanged plate does not touch the text object
        // again.
        if (preview->text != shown) preview->text = std::move(shown);
    }
};

/// A dialog over the page: the screen dimmed behind a box with a title; the dim takes the touches
/// meant for everything under it, the top bar included.
cp::GameObject& MakeDialog(cp::Scene& scene, const std::string& name, int order, const std::string& title) {
    // The parts are made back to front: dim, box, title, then whatever the caller adds. The box is
    // no touch target, so a tap on it is left to the dim.
    auto& dialog = MakeCanvas(scene, name, order);
    uikit::MakeBackdrop(scene, dialog, name + "Dim", palette::kDim);
    MakeImage(scene, dialog, name + "Box", Pin(uikit::kCentre, {360, 250, 1200, 580}), kPageColor).raycastTarget = false;
    MakeText(scene, dialog, name + "Title", Pin(uikit::kCentre, {460, 280, 1000, 90}), title, 60, cp::Color::White()).bold =
        true;
    // Hidden through the canvas while the object stays active. The callers pass this same canvas
    // to CarStats with AddTo, so enabling it is what opens the dialog.
    CanvasOf(dialog)->SetEnabled(false);
    return dialog;
}

/// The plate editor: the open button while closed, the field and done button while open.
void BuildPlateEditor(cp::Scene& scene, cp::GameObject& canvas, CarStats& cs) {
    auto& platePanel = MakeNode(scene, canvas, "PlatePanel", Pin(uikit::kBottomLeft, {40, 850, 560, 182}));
    cs.InputFAnim = &platePanel.AddComponent<cp::Animator>();
    // This button and the done button both call InputOn without an argument, so CarStats has to
    // tell opening from closing by its own state. The captured reference is bound to the
    // component, not to this function's parameter, and stays good for as long as the component
    // lives.
    auto& plateOpen = MakeButton(
        scene, platePanel, "PlateOpenButton", {{0, 50}, {420, 132}}, "CUSTOM PLATE", [&cs] { cs.InputOn(); }, kAccent);
    auto& editor = MakeNode(scene, platePanel, "PlateEditor", {{0, 0}, {560, 182}});
    auto& fieldImg = MakeImage(scene, editor, "PlateInput", {{0, 50}, {360, 132}}, cp::Color::White());
    auto& field = fieldImg.gameObject().AddComponent<cp::InputField>();
    field.characterLimit = kPlateCharacters;
    auto& preview =
        MakeText(scene, fieldImg.gameObject(), "PlateInputText", {{10, 0}, {340, 132}}, "", 40, cp::Color::Black());
    // Both pointers must be set here; with either one null, LateUpdate returns without showing
    // anything.
    auto& previewer = fieldImg.gameObject().AddComponent<MenuPlatePreview>();
    previewer.field = &field;
    previewer.preview = &preview;
    MakeButton(
        scene, editor, "PlateDoneButton", {{396, 50}, {164, 132}}, "DONE", [&cs] { cs.InputOn(); }, kGo);
    cs.CustomPlateSet = &field;
    // Only the position tells the two apart: the button of the closed state first, the editor of
    // the open state second.
    cs.SetPlate = {&plateOpen.gameObject(), &editor};
}

/// The refuel dialog and the two coin-shortage panels.
void BuildGarageDialogs(cp::Scene& scene, CarStats& cs) {
    // Order 40 lies over the top bar at kTopBarOrder 30. The shortage panels use 42, so one of
    // them can open over this dialog.
    auto& refill = MakeDialog(scene, "RefillCanvas", 40, "REFUEL");
    MakeText(scene, refill, "RefillText", Pin(uikit::kCentre, {460, 400, 1000, 80}),
             "FILL THE TANK OF THIS CAR FOR 20 COINS?", 40);
    // The two buttons span 560 to 940 and 980 to 1360, a pair centred on 960 like the box, which
    // spans 360 to 1560.
    MakeButton(
        scene, refill, "RefillButton", Pin(uikit::kCentre, {560, 620, 380, 132}), "REFUEL", [&cs] { cs.Refill(); }, kGo,
        "fuel");
    MakeButton(
        scene, refill, names::RefillCloseButton, Pin(uikit::kCentre, {980, 620, 380, 132}), "CANCEL",
        [&cs] { cs.LikeRefillClose(); }, kAccent);
    AddTo(cs.RefillCanvas, refill);

    auto& notEnough = MakeDialog(scene, "NotEnoughCanvas", 42, "NOT ENOUGH COINS");
    MakeText(scene, notEnough, "NotEnoughText", Pin(uikit::kCentre, {360, 400, 1200, 80}), "A REFUEL COSTS 20 COINS.", 40);
    MakeButton(
        scene, notEnough, names::NotEnoughCloseButton, Pin(uikit::kCentre, {760, 620, 400, 132}), "OK",
        [&cs] { cs.CloseNotEnough(); }, kAccent);
    AddTo(cs.NotEn, notEnough);

    auto& noCoins = MakeDialog(scene, "NoCoinsCanvas", 42, "NOT ENOUGH COINS");
    MakeText(scene, noCoins, "NoCoinsText", Pin(uikit::kCentre, {360, 400, 1200, 80}),
             "EARN COINS IN LEVELS, GOALS AND VIDEOS TO BUY THIS CAR.", 40);
    MakeButton(
        scene, noCoins, names::NoCoinsCloseButton, Pin(uikit::kCentre, {760, 620, 400, 132}), "OK",
        [&cs] { cs.CloseNoCoins(); }, kAccent);
    AddTo(cs.NoCoins, noCoins);
}

}  // namespace

/// The showroom: the thirteen display cars on the stage's turntable.
CarSelection& BuildShowroom(cp::Scene& scene, Audio_Click* click) {
    cp::GameObject& turntable = BuildMenuStage(scene);
    // The holder is a child of the turntable, so the cars turn with it without any code of their
    // own.
    auto& cars = scene.CreateObject("GarageCars", &turntable);
    cars.transform().SetLocalPosition({0.0f, 0.15f, 0.0f});
    auto& carousel = cars.AddComponent<CarSelection>();
    carousel.click = click;
    // Child order is the carousel index.
    for (int i = 0; i < kCarCount; ++i) {
        // Two digits, counted from one: index 0 gives "DisplayCar01" and index 12 "DisplayCar13".
        // The plate object's name is built from it, so both stay unique.
        char name[32];
        std::snprintf(name, sizeof name, "DisplayCar%02d", i + 1);
        auto& car = scene.CreateObject(name, &cars);
        // The car as it drives, wheels and all, standing on the turntable.
        AddCarBody(car, i, true, 0.0f).material->smoothness = 0.7f;
        AddCarPlate(scene, car, std::string(name) + "Plate", i, 0.0f);
    }
    return carousel;
}

Garage BuildGarageUi(cp::Scene& scene, Settings& s, CarSelection& carousel, const MenuSounds& sounds) {
    Garage g;
    // Under the main page's background: the garage shows once Garage() hides that background
    // (GarageShownAlone).
    auto& canvas = MakeCanvas(scene, "GarageCanvas", -10);
    // CarStats sits on an object outside the canvas, so hiding the garage's controls does not stop
    // it.
    auto& statsObj = scene.CreateObject("GarageStats");
    auto& cs = statsObj.AddComponent<CarStats>();
    g.stats = &cs;
    cs.Cs = &carousel;
    // The array counts from 0 and the fields from 1. Its entries are null until filled, so the
    // sounds must be built before this call.
    cs.a1 = sounds.engineStarts[0];
    cs.a2 = sounds.engineStarts[1];
    cs.a3 = sounds.engineStarts[2];
    cs.a4 = sounds.engineStarts[3];
    cs.a5 = sounds.engineStarts[4];
    cs.a6 = sounds.engineStarts[5];
    cs.a7 = sounds.engineStarts[6];

    // The touch area over the showroom comes first so every control is above it.
    auto& touch = uikit::MakeHoldButton(scene, canvas, "GarageTouchArea", Pin(uikit::kCentre, {0, 180, 1920, 660}), "",
                                        nullptr, nullptr, cp::Color::Clear());
    // The trigger lives on the button's own object, which has to exist first; that is why the
    // button is made with null handlers and the two callbacks are appended afterwards.
    auto& trigger = touch.gameObject().AddComponent<TouchTrigger>();
    touch.onPointerDown.push_back([&trigger] { trigger.TouchOn(); });
    touch.onPointerUp.push_back([&trigger] { trigger.TouchOff(); });
    // The same object goes to three holders: the returned Garage, CarStats and Settings. Replacing
    // it means updating all of them.
    g.touchArea = &touch.gameObject();
    cs.TouchSensor = g.touchArea;
    s.TouchSensor = g.touchArea;

    MakeText(scene, canvas, "GarageTitle", Pin(uikit::kTopLeft, {210, 40, 560, 80}), "GARAGE", 60, cp::Color::White(),
             cp::TextAlign::Left)
        .bold = true;
    MakeText(scene, canvas, "CarName", Pin(uikit::kTopLeft, {210, 116, 900, 60}), "", 44, kStar, cp::TextAlign::Left).bold =
        true;
    MakeButton(
        scene, canvas, "GarageLeftButton", Pin(uikit::kLeft, {60, 470, 140, 140}), "",
        [&carousel] { carousel.ToggleLeft(); }, kAccent, "arrow-left");
    // Spans 1290 to 1430, ending 20 short of the figures panel at 1450. Both arrows lie inside the
    // touch area and get their presses because they are made after it.
    MakeButton(
        scene, canvas, "GarageRightButton", Pin(uikit::kCentre, {1290, 470, 140, 140}), "",
        [&carousel] { carousel.ToggleRight(); }, kAccent, "arrow-right");

    auto& back = MakeButton(
        scene, canvas, names::BackToMenuButton, kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");
    g.backImage = ImageOf(back);
    // Only the image is switched off, and Settings and CarStats both receive that image, so either
    // can change whether it shows.
    g.backImage->SetEnabled(false);
    s.backButton.push_back(g.backImage);
    cs.Back.push_back(g.backImage);

    // Figures, narrow enough that the right arrow stands clear of them and of the car.
    auto& figures = MakeImage(scene, canvas, "FiguresPanel", Pin(uikit::kTopRight, {1450, 180, 430, 430}), kCardColor);
    const char* captions[4] = {"POWER", "TORQUE", "WEIGHT", "CONSUMPTION"};
    // Same order as the captions; the CONSUMPTION row's value is the object named "Fuel". This
    // local array does not disturb names::SelectButton below, because a name before :: is looked
    // up among namespaces and types, not variables.
    const char* names[4] = {"Power", "Torque", "Weight", "Fuel"};
    for (int i = 0; i < 4; ++i) {
        // Rows start at 25, 105, 185 and 265. The last ends at 325, leaving room for the tank text
        // at 345 in a panel 430 high.
        const float y = 25.0f + 80.0f * static_cast<float>(i);
        MakeText(scene, figures.gameObject(), std::string(names[i]) + "Caption", {{20, y}, {220, 60}}, captions[i], 30,
                 kMuted, cp::TextAlign::Left);
        MakeText(scene, figures.gameObject(), names[i], {{210, y}, {200, 60}}, "", 32, cp::Color::White(),
                 cp::TextAlign::Right);
    }
    // The tank text carries its own caption ("FUEL LEVEL : 80%").
    MakeText(scene, figures.gameObject(), "LevelFuel", {{20, 345}, {390, 60}}, "", 32, cp::Color::White(),
             cp::TextAlign::Left);

    // Select, buy and the social-page unlock share one spot: only one of them shows at a time.
    auto& select = MakeButton(
        scene, canvas, names::SelectButton, Pin(uikit::kBottom, {760, 880, 400, 132}), "SELECT",
        [&carousel] { carousel.ConfirmButton(); }, kGo);
    cs.SelectButton = &select.gameObject();
    auto& buy = MakeButton(
        scene, canvas, "BuyButton", Pin(uikit::kBottom, {760, 880, 400, 132}), "", [&cs] { cs.BuyCar(); }, kWarm);
    // The icon ignores touches so that a tap on the coin counts as a tap on the button beneath it.
    MakeImage(scene, buy.gameObject(), "BuyCoinIcon", {{30, 36}, {60, 60}}, kStar, "coin").raycastTarget = false;
    MakeText(scene, buy.gameObject(), "CostText", {{100, 0}, {280, 132}}, "", 44).bold = true;
    cs.CostButton = &buy.gameObject();
    // The node starts 50 above the select button and its own buttons sit 50 down, which lands them
    // on the same row at 880. Two widths of 300 and a gap of 36 fill the 636.
    auto& social = MakeNode(scene, canvas, "SocialUnlock", Pin(uikit::kBottom, {642, 830, 636, 182}));
    MakeText(scene, social, "SocialUnlockText", {{0, 0}, {636, 40}}, "FOLLOW THE STUDIO TO UNLOCK THIS CAR", 28, kMuted);
    MakeButton(scene, social, "InstaUnlockButton", {{0, 50}, {300, 132}}, "INSTAGRAM", [&cs] { cs.InstaBuy(); },
               {0.75f, 0.2f, 0.55f, 1.0f});
    MakeButton(scene, social, "FacebookUnlockButton", {{336, 50}, {300, 132}}, "FACEBOOK", [&cs] { cs.FbBuy(); },
               {0.23f, 0.35f, 0.6f, 1.0f});
    cs.Insta = &social;
    // A plain node has no canvas of its own to disable, so this group is hidden by deactivating
    // the object, which takes its text and both buttons with it.
    social.SetActive(false);

    // Lines up with the figures panel above, which ends at 610, and has the same left edge and
    // width.
    cs.RefuelOpen = &MakeButton(
                         scene, canvas, "RefillOpenButton", Pin(uikit::kTopRight, {1450, 646, 430, 132}),
                         "REFUEL  -  20 COINS", [&cs] { cs.LikeRefill(); }, kAccent)
                         .gameObject();

    // The plate panel spans 40 to 600 across, clear of the social group that begins at 642.
    BuildPlateEditor(scene, canvas, cs);
    BuildGarageDialogs(scene, cs);
    return g;
}

}  // namespace carpark::menukit
