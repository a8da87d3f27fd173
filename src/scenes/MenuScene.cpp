// The main menu (build index 0): main page, settings, statistics, goals, information, coin
// offers, career and stage pages, joyride page and the garage with its turntable.
//
// Button objects, by page (the name is what scripts and tests press):
//
// | Page            | Button object            | Calls                                   |
// |-----------------|--------------------------|-----------------------------------------|
// | top bar         | FreeCoinsButton          | AdRewardManager.ShowRewardedAd          |
// | main page       | SettingsButton           | Settings.SettingsOn                     |
// |                 | InfoButton               | Settings.OpenInfo                       |
// |                 | ShopButton               | Settings.OpenCoins                      |
// |                 | CareerButton             | Settings.OpenCareer            (tab 0)  |
// |                 | JoyrideButton            | Settings.JoyrideMenu           (tab 1)  |
// |                 | GarageButton             | Settings.Garage                (tab 2)  |
// |                 | GoalsButton              | Settings.OpenGoals             (tab 3)  |
// |                 | StatsButton              | Settings.OpenStats             (tab 4)  |
// |                 | FollowOfferButton        | Settings.FollowIGget (offer 0)          |
// |                 | VideoOfferButton         | Settings.WatchAdGet  (offer 1)          |
// |                 | LeaderboardButton        | PlayerLevel.OpenLeaderB                 |
// | leaderboard     | LeaderboardCloseButton   | LeaderboardPanel.Close                  |
// |                 | LeaderboardRetryButton   | LeaderboardPanel.Retry (while offline)  |
// |                 | PlayButton               | PlayNext.Play                           |
// | settings        | QualityButton            | Settings.QualitySet                     |
// |                 | VibrationButton          | Settings.VibrationSet                   |
// |                 | SensorsButton            | Settings.SensorsSet                     |
// |                 | MusicOnButton            | Settings.MusicOn                        |
// |                 | MusicOffButton           | Settings.MusicOff                       |
// |                 | SteeringButton           | Settings.Steering                       |
// |                 | MetricsButton            | Settings.Metrics                        |
// |                 | MusicVolumeSlider        | VolumeSlider ("MusicVolume")            |
// |                 | EffectsVolumeSlider      | VolumeSlider ("EffectsVolume")          |
// |                 | PrivacyButton            | Settings.PrivacyPolicy                  |
// |                 | ControlLayoutButton      | LayoutEditor.Open                       |
// |                 | SettingsCloseButton      | Settings.SettingsOff                    |
// | statistics      | StatsBackButton          | Settings.BackToMenu                     |
// | goals           | GoalsBackButton          | Settings.BackToMenu                     |
// | information     | FacebookButton           | Settings.FB                             |
// |                 | InstagramButton          | Settings.INSTA                          |
// |                 | PrivacyPolicyButton      | Settings.PrivacyPolicy                  |
// |                 | RateButton               | Settings.RateGet                        |
// |                 | InfoBackButton           | Settings.BackToMenu                     |
// | coin offers     | CoinsRateButton          | Settings.RateGet                        |
// |                 | CoinsGoalsButton         | Settings.OpenGoals                      |
// |                 | CoinsBackButton          | Settings.BackToMenu                     |
// | career          | Stage1Button .. Stage3Button | Settings.OpenStage1 .. OpenStage3   |
// |                 | CareerBackButton         | Settings.BackToMenu                     |
// | stage 1         | S1L1Button .. S1L9Button | Settings.S1L1 .. S1L9                   |
// |                 | Stage1StartButton        | Settings.LoadLevel(1)                   |
// |                 | Stage1BackButton         | Settings.OpenCareer                     |
// | stage 2         | S2L1Button               | Settings.S2L1                           |
// |                 | Stage2StartButton        | Settings.LoadLevel(2)                   |
// |                 | Stage2BackButton         | Settings.OpenCareer                     |
// | stage 3         | S3L1Button .. S3L7Button | Settings.S3L1 .. S3L7                   |
// |                 | Stage3StartButton        | Settings.LoadLevel(3)                   |
// |                 | Stage3BackButton         | Settings.OpenCareer                     |
// | joyride         | Joyride1Button .. Joyride3Button | Settings.JoyrideSelect1 .. 3    |
// |                 | JoyPlayButton, JoyPlay2Button, JoyPlay3Button | Settings.LoadLevel(4, 5, 6) |
// |                 | JoyrideBackButton        | Settings.BackToMenu                     |
// | garage          | GarageLeftButton         | CarSelection.ToggleLeft                 |
// |                 | GarageRightButton        | CarSelection.ToggleRight                |
// |                 | SelectButton             | CarSelection.ConfirmButton              |
// |                 | BuyButton                | CarStats.BuyCar                         |
// |                 | InstaUnlockButton        | CarStats.InstaBuy                       |
// |                 | FacebookUnlockButton     | CarStats.FbBuy                          |
// |                 | RefillOpenButton         | CarStats.LikeRefill                     |
// |                 | PlateOpenButton          | CarStats.InputOn (opens the editor)     |
// |                 | PlateInput               | the plate text field                    |
// |                 | PlateDoneButton          | CarStats.InputOn (stores the plate)     |
// |                 | BackToMenuButton         | Settings.BackToMenu                     |
// |                 | GarageTouchArea          | TouchTrigger.TouchOn / TouchOff (hold)  |
// | refuel dialog   | RefillButton             | CarStats.Refill                         |
// |                 | RefillCloseButton        | CarStats.LikeRefillClose                |
// | not enough      | NotEnoughCloseButton     | CarStats.CloseNotEnough                 |
// | no coins        | NoCoinsCloseButton       | CarStats.CloseNoCoins                   |
#include <array>
#include <string>
#include <tuple>

#include "camera/CinematicCamRotate.h"
#include "core/CarTable.h"
#include "core/Keys.h"
#include "core/SoundHolders.h"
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
#include "menu/VolumeSlider.h"
#include "menu/PlayerLevel.h"
#include "menu/Settings.h"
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
#include "scenes/MenuStage.h"
#include "scenes/Palette.h"
#include "scenes/SceneKit.h"
#include "scenes/SceneList.h"
#include "scenes/UiKit.h"
#include "vehicle/LayoutEditor.h"
#include "vehicle/TouchTrigger.h"

namespace carpark {

namespace {

using uikit::MakeButton;
using uikit::MakeCanvas;
using uikit::MakeImage;
using uikit::MakeNode;
using uikit::MakeText;
using uikit::Pin;

constexpr cp::Color kPageColor = palette::kPanel;
/// The top bar (coins, free coins) stays over the pages but under the dialogs, which dim it and
/// take its touches.
constexpr int kTopBarOrder = 30;
/// Characters typing can put on a plate: what fits the car's plate at its letter size (a plate
/// the player already has may be longer; the store keeps it as it is).
constexpr int kPlateCharacters = 9;
/// The way back of every page, in its top left corner.
const uikit::Placement kBackButton = Pin(uikit::kTopLeft, {40, 30, 132, 132});
constexpr cp::Color kCardColor = palette::kCard;
constexpr cp::Color kAccent = palette::kBlue;
using palette::kGo;
using palette::kMuted;
using palette::kStar;
using palette::kWarm;

/// What the plate editor shows of the typed text. The store keeps the text exactly as typed; only
/// this preview is cut short and made printable, so no plate can push the layout apart.
class MenuPlatePreview : public cp::Component {
public:
    static constexpr size_t kShownCharacters = 18;
    cp::InputField* field = nullptr;
    cp::Text* preview = nullptr;
    void LateUpdate() override {
        if (!field || !preview) return;
        std::string shown;
        size_t characters = 0;
        bool cut = false;
        for (size_t i = 0; i < field->text.size(); ++i) {
            auto u = static_cast<unsigned char>(field->text[i]);
            const bool starts = (u & 0xC0) != 0x80;
            if (starts && characters == kShownCharacters) {
                cut = true;
                break;
            }
            if (starts) ++characters;
            shown.push_back(u < 0x20 || u == 0x7f ? '?' : field->text[i]);
        }
        if (cut) shown += "...";
        if (field->focused) shown += "|";
        if (preview->text != shown) preview->text = std::move(shown);
    }
};

/// The garage's controls show only while the main page's background is off (Garage() turns it
/// off): the stage shows through that background, and the garage must not show through with it.
/// Follow() runs with the buttons that open and leave the garage, and once a frame.
class GarageShownAlone : public cp::Component {
public:
    cp::Canvas* garage = nullptr;
    cp::Canvas* background = nullptr;
    void Follow() {
        if (garage && background && garage->enabled() == background->enabled()) garage->SetEnabled(!background->enabled());
    }
    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }
};

/// The statistics page's play time, coins and XP. It only shows the play time: the garage
/// carousel is what counts it in the menu.
class MenuStatsText : public cp::Component {
public:
    cp::Text* playTime = nullptr;
    cp::Text* coins = nullptr;
    cp::Text* xp = nullptr;
    void Update() override {
        if (playTime) playTime->text = PlayedGameTime::Format(prefs().GetFloat(keys::Ingametime));
        if (coins) coins->text = "COINS : " + std::to_string(prefs().GetInt(keys::Coins));
        if (xp) xp->text = "TOTAL XP : " + std::to_string(prefs().GetInt(keys::TotalXP));
    }
};

cp::Canvas* CanvasOf(cp::GameObject& o) { return o.GetComponent<cp::Canvas>(); }
cp::Image* ImageOf(cp::Button& b) { return b.gameObject().GetComponent<cp::Image>(); }

/// A page: a full-screen canvas with a backdrop and a title, hidden until a button opens it.
cp::GameObject& MakePage(cp::Scene& scene, const std::string& name, int order, const std::string& title,
                         bool startShown = false) {
    auto& page = MakeCanvas(scene, name, order);
    uikit::MakeBackdrop(scene, page, name + "Backdrop", kPageColor);
    // Below the top bar's buttons.
    if (!title.empty())
        MakeText(scene, page, name + "Title", Pin(uikit::kTop, {460, 170, 1000, 90}), title, 64, cp::Color::White()).bold = true;
    CanvasOf(page)->SetEnabled(startShown);
    return page;
}

/// A dialog over the page: the screen dimmed behind a box with a title; the dim takes the touches
/// meant for everything under it, the top bar included.
cp::GameObject& MakeDialog(cp::Scene& scene, const std::string& name, int order, const std::string& title) {
    auto& dialog = MakeCanvas(scene, name, order);
    uikit::MakeBackdrop(scene, dialog, name + "Dim", palette::kDim);
    MakeImage(scene, dialog, name + "Box", Pin(uikit::kCentre, {360, 250, 1200, 580}), kPageColor).raycastTarget = false;
    MakeText(scene, dialog, name + "Title", Pin(uikit::kCentre, {460, 280, 1000, 90}), title, 60, cp::Color::White()).bold = true;
    CanvasOf(dialog)->SetEnabled(false);
    return dialog;
}

void AddTo(std::vector<cp::Canvas*>& panels, cp::GameObject& page) { panels.push_back(CanvasOf(page)); }

/// A button whose image a script switches: its label follows the image.
cp::Button& MakeSwitchedButton(cp::Scene& scene, cp::GameObject& parent, const std::string& name,
                               const uikit::Placement& at, const std::string& label, std::function<void()> onClick,
                               cp::Color color, const std::string& icon = "panel") {
    auto& b = MakeButton(scene, parent, name, at, "", std::move(onClick), color, icon);
    if (!label.empty()) {
        auto& text = MakeText(scene, b.gameObject(), name + "Label", {{0, 0}, at.size}, label,
                              uikit::FittingFontSize(label, at.size));
        if (cp::Image* img = ImageOf(b)) uikit::FollowImage(text, *img);
    }
    return b;
}

constexpr std::array<const char*, 12> kTips = {{
    "SLOW DOWN BEFORE THE BAY: A CAR AT WALKING PACE IS EASY TO PLACE.",
    "TURN THE WHEEL WHILE THE CAR ROLLS; STEERING ON THE SPOT GETS YOU NOWHERE.",
    "REVERSING INTO A BAY NEEDS LESS ROOM THAN DRIVING IN NOSE FIRST.",
    "SWITCH THE CAMERA TO SEE ALL FOUR CORNERS OF YOUR CAR.",
    "PARALLEL PARKING: STOP LEVEL WITH THE CAR AHEAD, THEN REVERSE AT FULL LOCK.",
    "WATCH THE FUEL GAUGE: A FILLING STATION TOPS UP YOUR TANK.",
    "EVERY WALL YOU HIT COSTS HEALTH AND XP. GENTLE DOES IT.",
    "FINISH WITH TIME TO SPARE AND A HEALTHY CAR FOR THREE STARS.",
    "NOT FOND OF THE WHEEL? TRY ARROW BUTTONS OR TILT IN THE SETTINGS.",
    "REFUEL IN THE GARAGE FOR 20 COINS BEFORE A LONG CITY ROUTE.",
    "IN THE CITY, DRIVE THROUGH THE CHECKPOINTS IN ORDER TO REACH THE FINAL BAY.",
    "BRAKE EARLY AND LET THE CAR CREEP THE LAST METRE INTO THE BAY.",
}};

constexpr std::array<const char*, 8> kGoalTexts = {{
    "THREE STARS ON STAGE 1 LEVEL 1  -  1000 COINS",
    "THREE STARS ON STAGE 1 LEVELS 1 TO 5  -  2000 COINS",
    "THREE STARS ON ALL NINE STAGE 1 LEVELS  -  5000 COINS",
    "THREE STARS ON STAGE 1 LEVEL 9 OR THE STAGE 2 LEVEL  -  2000 COINS",
    "THREE STARS ON STAGE 3 LEVEL 1  -  5000 COINS",
    "REFUEL A CAR IN THE GARAGE  -  500 COINS",
    "PARK 100 TIMES  -  500 COINS",
    "PARK 500 TIMES  -  3000 COINS",
}};

struct MenuSounds {
    Audio_Click* click = nullptr;
    std::array<AudioEngineStart*, 7> engineStarts{};
};

MenuSounds BuildSounds(cp::Scene& scene) {
    MenuSounds out;
    auto& clips = scene.engine().audio().clips();
    auto& root = scene.CreateObject("MenuSounds");

    auto& clickObj = scene.CreateObject("ClickSound", &root);
    auto& clickSrc = clickObj.AddComponent<cp::AudioSource>();
    clickSrc.clip = clips.Get("click");
    clickSrc.bus = cp::AudioBus::Interface;
    out.click = &clickObj.AddComponent<Audio_Click>();
    out.click->Click = &clickSrc;

    auto& musicObj = scene.CreateObject("BackgroundMusic", &root);
    auto& music = musicObj.AddComponent<cp::AudioSource>();
    music.clip = clips.Get("music");
    music.loop = true;
    music.playOnAwake = true;
    music.bus = cp::AudioBus::Music;
    musicObj.AddComponent<Audio_Background>().sound = &music;

    // Seven engine starts, from a low rumble to a high-revving one.
    constexpr float kPitch[7] = {0.85f, 1.0f, 0.9f, 1.15f, 0.8f, 1.25f, 1.4f};
    for (size_t i = 0; i < 7; ++i) {
        auto& o = scene.CreateObject("EngineStart" + std::to_string(i + 1), &root);
        auto& src = o.AddComponent<cp::AudioSource>();
        src.clip = clips.Get("engine_start");
        src.pitch = kPitch[i];
        auto& holder = o.AddComponent<AudioEngineStart>();
        holder.sound = &src;
        out.engineStarts[i] = &holder;
    }
    return out;
}

/// The showroom: the thirteen display cars on the stage's turntable.
CarSelection& BuildShowroom(cp::Scene& scene, Audio_Click* click) {
    cp::GameObject& turntable = BuildMenuStage(scene);
    auto& cars = scene.CreateObject("GarageCars", &turntable);
    cars.transform().SetLocalPosition({0.0f, 0.15f, 0.0f});
    auto& carousel = cars.AddComponent<CarSelection>();
    carousel.click = click;
    // Child order is the carousel index.
    for (int i = 0; i < kCarCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "DisplayCar%02d", i + 1);
        auto& car = scene.CreateObject(name, &cars);
        // The car as it drives, wheels and all, standing on the turntable.
        AddCarBody(car, i, true, 0.0f).material->smoothness = 0.7f;
        AddCarPlate(scene, car, std::string(name) + "Plate", i, 0.0f);
    }
    return carousel;
}

struct Garage {
    CarStats* stats = nullptr;
    cp::GameObject* touchArea = nullptr;
    cp::Image* backImage = nullptr;
};

Garage BuildGarageUi(cp::Scene& scene, Settings& s, CarSelection& carousel, const MenuSounds& sounds) {
    Garage g;
    // Under the main page's background: the garage shows once Garage() hides that background
    // (GarageShownAlone).
    auto& canvas = MakeCanvas(scene, "GarageCanvas", -10);
    auto& statsObj = scene.CreateObject("GarageStats");
    auto& cs = statsObj.AddComponent<CarStats>();
    g.stats = &cs;
    cs.Cs = &carousel;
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
    auto& trigger = touch.gameObject().AddComponent<TouchTrigger>();
    touch.onPointerDown.push_back([&trigger] { trigger.TouchOn(); });
    touch.onPointerUp.push_back([&trigger] { trigger.TouchOff(); });
    g.touchArea = &touch.gameObject();
    cs.TouchSensor = g.touchArea;
    s.TouchSensor = g.touchArea;

    MakeText(scene, canvas, "GarageTitle", Pin(uikit::kTopLeft, {210, 40, 560, 80}), "GARAGE", 60, cp::Color::White(),
             cp::TextAlign::Left)
        .bold = true;
    MakeText(scene, canvas, "CarName", Pin(uikit::kTopLeft, {210, 116, 900, 60}), "", 44, kStar, cp::TextAlign::Left)
        .bold = true;
    MakeButton(scene, canvas, "GarageLeftButton", Pin(uikit::kLeft, {60, 470, 140, 140}), "",
               [&carousel] { carousel.ToggleLeft(); }, kAccent, "arrow-left");
    MakeButton(scene, canvas, "GarageRightButton", Pin(uikit::kCentre, {1160, 470, 140, 140}), "",
               [&carousel] { carousel.ToggleRight(); }, kAccent, "arrow-right");

    auto& back = MakeButton(scene, canvas, "BackToMenuButton", kBackButton, "", [&s] { s.BackToMenu(); },
                            kAccent, "home");
    g.backImage = ImageOf(back);
    g.backImage->SetEnabled(false);
    s.backButton.push_back(g.backImage);
    cs.Back.push_back(g.backImage);

    // Figures.
    auto& figures = MakeImage(scene, canvas, "FiguresPanel", Pin(uikit::kTopRight, {1340, 180, 540, 430}), kCardColor);
    const char* captions[4] = {"POWER", "TORQUE", "WEIGHT", "CONSUMPTION"};
    const char* names[4] = {"Power", "Torque", "Weight", "Fuel"};
    for (int i = 0; i < 4; ++i) {
        const float y = 25.0f + 80.0f * static_cast<float>(i);
        MakeText(scene, figures.gameObject(), std::string(names[i]) + "Caption", {{20, y}, {240, 60}}, captions[i], 30,
                 kMuted, cp::TextAlign::Left);
        MakeText(scene, figures.gameObject(), names[i], {{240, y}, {280, 60}}, "", 32, cp::Color::White(),
                 cp::TextAlign::Right);
    }
    // The tank text carries its own caption ("FUEL LEVEL : 80%").
    MakeText(scene, figures.gameObject(), "LevelFuel", {{20, 345}, {500, 60}}, "", 32, cp::Color::White(),
             cp::TextAlign::Left);

    // Select, buy and the social-page unlock share one spot: only one of them shows at a time.
    auto& select = MakeButton(scene, canvas, "SelectButton", Pin(uikit::kBottom, {760, 880, 400, 132}), "SELECT",
                              [&carousel] { carousel.ConfirmButton(); }, kGo);
    cs.SelectButton = &select.gameObject();
    auto& buy = MakeButton(scene, canvas, "BuyButton", Pin(uikit::kBottom, {760, 880, 400, 132}), "", [&cs] { cs.BuyCar(); },
                           kWarm);
    MakeImage(scene, buy.gameObject(), "BuyCoinIcon", {{30, 36}, {60, 60}}, kStar, "coin").raycastTarget = false;
    MakeText(scene, buy.gameObject(), "CostText", {{100, 0}, {280, 132}}, "", 44).bold = true;
    cs.CostButton = &buy.gameObject();
    auto& social = MakeNode(scene, canvas, "SocialUnlock", Pin(uikit::kBottom, {642, 830, 636, 182}));
    MakeText(scene, social, "SocialUnlockText", {{0, 0}, {636, 40}}, "FOLLOW THE STUDIO TO UNLOCK THIS CAR", 28, kMuted);
    MakeButton(scene, social, "InstaUnlockButton", {{0, 50}, {300, 132}}, "INSTAGRAM", [&cs] { cs.InstaBuy(); },
               {0.75f, 0.2f, 0.55f, 1.0f});
    MakeButton(scene, social, "FacebookUnlockButton", {{336, 50}, {300, 132}}, "FACEBOOK", [&cs] { cs.FbBuy(); },
               {0.23f, 0.35f, 0.6f, 1.0f});
    cs.Insta = &social;
    social.SetActive(false);

    cs.RefuelOpen = &MakeButton(scene, canvas, "RefillOpenButton", Pin(uikit::kTopRight, {1340, 646, 540, 132}),
                                "REFUEL  -  20 COINS", [&cs] { cs.LikeRefill(); }, kAccent)
                         .gameObject();

    // Plate editor: the open button while closed, the field and done button while open.
    auto& platePanel = MakeNode(scene, canvas, "PlatePanel", Pin(uikit::kBottomLeft, {40, 850, 560, 182}));
    cs.InputFAnim = &platePanel.AddComponent<cp::Animator>();
    auto& plateOpen = MakeButton(scene, platePanel, "PlateOpenButton", {{0, 50}, {420, 132}}, "CUSTOM PLATE",
                                 [&cs] { cs.InputOn(); }, kAccent);
    auto& editor = MakeNode(scene, platePanel, "PlateEditor", {{0, 0}, {560, 182}});
    auto& fieldImg = MakeImage(scene, editor, "PlateInput", {{0, 50}, {360, 132}}, cp::Color::White());
    auto& field = fieldImg.gameObject().AddComponent<cp::InputField>();
    field.characterLimit = kPlateCharacters;
    auto& preview = MakeText(scene, fieldImg.gameObject(), "PlateInputText", {{10, 0}, {340, 132}}, "", 40,
                             cp::Color::Black());
    auto& previewer = fieldImg.gameObject().AddComponent<MenuPlatePreview>();
    previewer.field = &field;
    previewer.preview = &preview;
    MakeButton(scene, editor, "PlateDoneButton", {{396, 50}, {164, 132}}, "DONE", [&cs] { cs.InputOn(); }, kGo);
    cs.CustomPlateSet = &field;
    cs.SetPlate = {&plateOpen.gameObject(), &editor};

    // Refuel dialog and the two coin-shortage panels.
    auto& refill = MakeDialog(scene, "RefillCanvas", 40, "REFUEL");
    MakeText(scene, refill, "RefillText", Pin(uikit::kCentre, {460, 400, 1000, 80}), "FILL THE TANK OF THIS CAR FOR 20 COINS?", 40);
    MakeButton(scene, refill, "RefillButton", Pin(uikit::kCentre, {560, 620, 380, 132}), "REFUEL", [&cs] { cs.Refill(); }, kGo, "fuel");
    MakeButton(scene, refill, "RefillCloseButton", Pin(uikit::kCentre, {980, 620, 380, 132}), "CANCEL", [&cs] { cs.LikeRefillClose(); },
               kAccent);
    AddTo(cs.RefillCanvas, refill);

    auto& notEnough = MakeDialog(scene, "NotEnoughCanvas", 42, "NOT ENOUGH COINS");
    MakeText(scene, notEnough, "NotEnoughText", Pin(uikit::kCentre, {360, 400, 1200, 80}), "A REFUEL COSTS 20 COINS.", 40);
    MakeButton(scene, notEnough, "NotEnoughCloseButton", Pin(uikit::kCentre, {760, 620, 400, 132}), "OK", [&cs] { cs.CloseNotEnough(); },
               kAccent);
    AddTo(cs.NotEn, notEnough);

    auto& noCoins = MakeDialog(scene, "NoCoinsCanvas", 42, "NOT ENOUGH COINS");
    MakeText(scene, noCoins, "NoCoinsText", Pin(uikit::kCentre, {360, 400, 1200, 80}),
             "EARN COINS IN LEVELS, GOALS AND VIDEOS TO BUY THIS CAR.", 40);
    MakeButton(scene, noCoins, "NoCoinsCloseButton", Pin(uikit::kCentre, {760, 620, 400, 132}), "OK", [&cs] { cs.CloseNoCoins(); }, kAccent);
    AddTo(cs.NoCoins, noCoins);
    return g;
}

void BuildTopBar(cp::Scene& scene, Settings& s, AdRewardManager& ads) {
    auto& bar = MakeCanvas(scene, "TopBarCanvas", kTopBarOrder);
    auto& coins = MakeImage(scene, bar, "CoinsPanel", Pin(uikit::kTopRight, {1500, 30, 390, 132}), kCardColor);
    coins.raycastTarget = false;
    MakeImage(scene, coins.gameObject(), "CoinsIcon", {{20, 36}, {60, 60}}, kStar, "coin").raycastTarget = false;
    MakeText(scene, coins.gameObject(), "Coins", {{90, 0}, {280, 132}}, "0", 44, cp::Color::White(), cp::TextAlign::Right)
        .bold = true;
    scene.CreateObject("CoinsDisplay").AddComponent<CoinsCount>();

    // A coin with "FREE" under it: the video that pays coins.
    auto& gift = MakeButton(scene, bar, "FreeCoinsButton", Pin(uikit::kTopRight, {828, 30, 132, 132}), "",
                            [&ads] { ads.ShowRewardedAd(); }, kGo);
    auto& giftIcon = MakeImage(scene, gift.gameObject(), "GiftIcon", {{36, 12}, {60, 60}}, kStar, "coin");
    giftIcon.raycastTarget = false;
    auto& giftLabel = MakeText(scene, gift.gameObject(), "GiftLabel", {{0, 80}, {132, 40}}, "FREE", 28);
    giftLabel.bold = true;
    uikit::FollowImage(giftLabel, giftIcon);
    s.FreeCoins = &gift.gameObject();
    s.Gift.push_back(&giftIcon);
}

/// The leaderboard over the main page: ten lines, the player's rank, and where they come from.
LeaderboardPanel& BuildLeaderboardPanel(cp::Scene& scene) {
    auto& canvas = MakeCanvas(scene, "LeaderboardCanvas", 44);
    uikit::MakeBackdrop(scene, canvas, "LeaderboardDim", palette::kDim);
    MakeImage(scene, canvas, "LeaderboardBox", Pin(uikit::kCentre, {360, 60, 1200, 960}), kPageColor).raycastTarget = false;
    MakeText(scene, canvas, "LeaderboardTitle", Pin(uikit::kCentre, {460, 80, 1000, 90}), "LEADERBOARD", 60,
             cp::Color::White())
        .bold = true;
    auto& panel = canvas.AddComponent<LeaderboardPanel>();
    panel.canvas = CanvasOf(canvas);
    panel.board = PlayerLevel::kLeaderboard;
    panel.highlight = kStar;
    MakeButton(
        scene, canvas, "LeaderboardCloseButton", Pin(uikit::kCentre, {1400, 80, 132, 132}), "", [&panel] { panel.Close(); },
        kAccent, "close");
    panel.status = &MakeText(scene, canvas, "LeaderboardStatus", Pin(uikit::kCentre, {400, 190, 980, 60}), "", 34, kMuted);
    for (int i = 0; i < 10; ++i) {
        const float y = 260.0f + 58.0f * static_cast<float>(i);
        const std::string n = "LeaderboardRow" + std::to_string(i + 1);
        auto& name = MakeText(scene, canvas, n + "Name", Pin(uikit::kCentre, {420, y, 760, 54}), "", 38, cp::Color::White(),
                              cp::TextAlign::Left);
        auto& score = MakeText(scene, canvas, n + "Score", Pin(uikit::kCentre, {1180, y, 320, 54}), "", 38,
                               cp::Color::White(), cp::TextAlign::Right);
        panel.rows.push_back({&name, &score});
    }
    panel.mine = &MakeText(scene, canvas, "LeaderboardMine", Pin(uikit::kCentre, {400, 880, 1120, 70}), "", 42, kStar);
    panel.mine->bold = true;
    // Where the rank would be: offline there is none to show.
    panel.retry = &MakeButton(
                       scene, canvas, "LeaderboardRetryButton", Pin(uikit::kCentre, {760, 866, 400, 132}), "TRY AGAIN",
                       [&panel] { panel.Retry(); }, kAccent)
                       .gameObject();
    panel.retry->SetActive(false);
    panel.canvas->SetEnabled(false);
    return panel;
}

void BuildMainPage(cp::Scene& scene, Settings& s) {
    auto& background = MakeCanvas(scene, "BackgroundCanvas", 0);
    // The stage with the selected car shows through; shades at the top and bottom keep the
    // title, the panels and the tabs readable over it.
    uikit::MakeBackdrop(scene, background, "MenuBackgroundImage", {0.02f, 0.04f, 0.08f, 0.12f});
    auto& shades = MakeNode(scene, background, "MenuShades", {});
    shades.GetComponent<cp::RectTransform>()->stretch = cp::Stretch::Screen;
    for (auto [name, edge, height, icon] : {std::tuple{"MenuShadeTop", uikit::kTopLeft, 360.0f, "fade-down"},
                                            std::tuple{"MenuShadeBottom", uikit::kBottomLeft, 470.0f, "fade-up"}}) {
        auto& img = MakeImage(scene, shades, name, {{0, 0}, {1920, height}, edge, edge}, {0.02f, 0.04f, 0.08f, 0.85f}, icon);
        img.raycastTarget = false;
        img.gameObject().GetComponent<cp::RectTransform>()->fullWidth = true;
    }
    MakeText(scene, background, "GameTitle", Pin(uikit::kTopLeft, {60, 36, 640, 120}), "CAR PARK", 88, cp::Color::White(),
             cp::TextAlign::Left)
        .bold = true;
    AddTo(s.Background, background);

    // The backdrop behind settings and coin pages stays once shown: a frame, never a wall over the garage.
    auto& backdrop = MakeCanvas(scene, "MenuBackdropCanvas", 1);
    // Bands across the whole screen, past the safe area.
    auto& screen = MakeNode(scene, backdrop, "MenuBackdropBands", {});
    screen.GetComponent<cp::RectTransform>()->stretch = cp::Stretch::Screen;
    for (auto [name, edge] : {std::pair{"MenuBackdropTop", uikit::kTopLeft}, std::pair{"MenuBackdropBottom", uikit::kBottomLeft}}) {
        auto& img = MakeImage(scene, screen, name, {{0, 0}, {1920, 150}, edge, edge}, {0.0f, 0.0f, 0.0f, 0.35f});
        img.raycastTarget = false;
        img.gameObject().GetComponent<cp::RectTransform>()->fullWidth = true;
    }
    CanvasOf(backdrop)->SetEnabled(false);
    AddTo(s.MenuBkg, backdrop);

    auto& menu = MakeCanvas(scene, "MenuCanvas", 2);
    AddTo(s.Menu, menu);
    // On the main page, not the top bar: the garage hides them, so nothing there can switch
    // its back button off (SettingsOn does) without a way back.
    MakeButton(scene, menu, "SettingsButton", Pin(uikit::kTopRight, {1332, 30, 132, 132}), "", [&s] { s.SettingsOn(); },
               kAccent, "settings");
    MakeButton(scene, menu, "InfoButton", Pin(uikit::kTopRight, {1164, 30, 132, 132}), "i", [&s] { s.OpenInfo(); }, kAccent,
               "round");
    MakeButton(scene, menu, "ShopButton", Pin(uikit::kTopRight, {996, 30, 132, 132}), "", [&s] { s.OpenCoins(); }, kWarm,
               "coin");
    const char* tabNames[5] = {"CareerButton", "JoyrideButton", "GarageButton", "GoalsButton", "StatsButton"};
    const char* tabLabels[5] = {"CAREER", "JOYRIDE", "GARAGE", "GOALS", "STATISTICS"};
    std::function<void()> tabCalls[5] = {[&s] { s.OpenCareer(); }, [&s] { s.JoyrideMenu(); }, [&s] { s.Garage(); },
                                         [&s] { s.OpenGoals(); }, [&s] { s.OpenStats(); }};
    s.MenuTabs.assign(5, nullptr);
    for (size_t i = 0; i < 5; ++i) {
        const float x = 98.0f + 352.0f * static_cast<float>(i);
        auto& tab = MakeButton(scene, menu, tabNames[i], Pin(uikit::kBottom, {x, 780, 316, 140}), tabLabels[i], tabCalls[i],
                               i == 0 ? kGo : kAccent);
        s.MenuTabs[i] = &tab.gameObject();
    }

    // One tap back to driving: the next level still short of three stars. Under the right thumb,
    // beside the car on its stage.
    auto& play = MakeButton(scene, menu, "PlayButton", Pin(uikit::kBottomRight, {1400, 556, 480, 180}), "", nullptr, kGo);
    MakeImage(scene, play.gameObject(), "PlayIcon", {{40, 22}, {100, 100}}, cp::Color::White(), "play").raycastTarget = false;
    MakeText(scene, play.gameObject(), "PlayWord", {{150, 2}, {300, 136}}, "PLAY", 96).bold = true;
    auto& next = play.gameObject().AddComponent<PlayNext>();
    next.menu = &s;
    next.caption = &MakeText(scene, play.gameObject(), "PlayNextText", {{10, 122}, {460, 50}}, "", 30);
    play.onClick.push_back([&next] { next.Play(); });

    s.GetCoins.assign(2, nullptr);
    s.GetCoins[0] = &MakeButton(scene, menu, "FollowOfferButton", Pin(uikit::kTopLeft, {60, 200, 440, 132}), "FOLLOW US  +3500",
                                [&s] { s.FollowIGget(); }, {0.75f, 0.2f, 0.55f, 1.0f})
                         .gameObject();
    s.GetCoins[1] = &MakeButton(scene, menu, "VideoOfferButton", Pin(uikit::kTopLeft, {60, 368, 440, 132}),
                                "WATCH A VIDEO  +3500",
                                [&s] { s.WatchAdGet(); }, kWarm)
                         .gameObject();

    // Player level: XP, level and the bar toward the next level.
    auto& levelPanel = MakeImage(scene, menu, "PlayerLevelPanel", Pin(uikit::kTopRight, {1380, 200, 500, 330}), kCardColor);
    levelPanel.raycastTarget = false;
    MakeText(scene, levelPanel.gameObject(), "Leveltext", {{20, 15}, {460, 60}}, "LEVEL 0", 44, cp::Color::White(),
             cp::TextAlign::Left)
        .bold = true;
    MakeText(scene, levelPanel.gameObject(), "Xptext", {{20, 75}, {460, 50}}, "0 XP", 34, kMuted, cp::TextAlign::Left);
    MakeImage(scene, levelPanel.gameObject(), "XPBarBackground", {{20, 135}, {460, 30}}, {0.05f, 0.05f, 0.08f, 1.0f});
    auto& bar = MakeImage(scene, levelPanel.gameObject(), "XPBar", {{20, 135}, {460, 30}}, kGo);
    bar.fillMethod = cp::FillMethod::Horizontal;
    bar.fillAmount = 0.0f;
    bar.raycastTarget = false;
    auto& player = levelPanel.gameObject().AddComponent<PlayerLevel>();
    player.LVLBar = &bar;
    MakeButton(scene, levelPanel.gameObject(), "LeaderboardButton", {{20, 180}, {460, 132}}, "LEADERBOARD",
               [&player] { player.OpenLeaderB(); }, kAccent);
    player.panel = &BuildLeaderboardPanel(scene);

    // Twelve tips; the menu turns one group on for the visit.
    std::vector<cp::Image*>* groups[12] = {&s.Tips1, &s.Tips2, &s.Tips3, &s.Tips4,  &s.Tips5,  &s.Tips6,
                                           &s.Tips7, &s.Tips8, &s.Tips9, &s.Tips10, &s.Tips11, &s.Tips12};
    for (size_t i = 0; i < 12; ++i) {
        const std::string n = "Tip" + std::to_string(i + 1);
        // Above the stage, between the offers and the player's level: the car stays in view.
        auto& panel = MakeImage(scene, menu, n + "Panel", Pin(uikit::kTop, {540, 200, 840, 120}), {0.0f, 0.0f, 0.0f, 0.45f});
        panel.raycastTarget = false;
        panel.SetEnabled(false);
        auto& text = MakeText(scene, panel.gameObject(), n + "Text", {{20, 0}, {800, 120}},
                              std::string("TIP: ") + kTips[i], 32);
        text.SetEnabled(false);
        uikit::FollowImage(text, panel);
        groups[i]->push_back(&panel);
    }
}

/// The settings page: three columns of four rows, each a button with its value beside it, all
/// in the middle. `dx` and `w` place a part inside the cell of that column and row.
constexpr float kSettingsCellW = 580.0f, kSettingsCellH = 132.0f;
uikit::Placement SettingsCell(int column, int row, float dx, float w, float h = kSettingsCellH) {
    return Pin(uikit::kCentre, {60.0f + 610.0f * static_cast<float>(column) + dx,
                                280.0f + 168.0f * static_cast<float>(row) + (kSettingsCellH - h) * 0.5f, w, h});
}

/// A volume slider: its caption, a thumb-sized track with a fill and a knob, and the percentage.
void MakeVolumeSlider(cp::Scene& scene, cp::GameObject& page, const std::string& name, const std::string& caption,
                      int column, int row, cp::FloatKey key, Audio_Click* tick) {
    constexpr float kCaptionW = 150.0f, kTrackW = 300.0f, kKnob = 56.0f;
    auto part = [&](float dx, float w) { return SettingsCell(column, row, dx, w); };
    MakeText(scene, page, name + "Caption", part(0, kCaptionW), caption, 36, cp::Color::White(), cp::TextAlign::Left)
        .bold = true;
    auto& track = MakeImage(scene, page, name, part(kCaptionW + 10.0f, kTrackW), kCardColor);
    auto& slider = track.gameObject().AddComponent<cp::Slider>();
    const float y = (kSettingsCellH - 16.0f) * 0.5f;
    MakeImage(scene, track.gameObject(), name + "Groove", {{kKnob * 0.5f, y}, {kTrackW - kKnob, 16}}, {0.05f, 0.05f, 0.08f, 1})
        .raycastTarget = false;
    auto& fill = MakeImage(scene, track.gameObject(), name + "Fill", {{kKnob * 0.5f, y}, {kTrackW - kKnob, 16}}, kGo);
    fill.fillMethod = cp::FillMethod::Horizontal;
    fill.raycastTarget = false;
    auto& knob = MakeImage(scene, track.gameObject(), name + "Knob", {{0, (kSettingsCellH - kKnob) * 0.5f}, {kKnob, kKnob}},
                           cp::Color::White(), "round");
    knob.raycastTarget = false;
    auto& value = MakeText(scene, page, name + "Value", part(kCaptionW + kTrackW + 20.0f, kSettingsCellW - kCaptionW - kTrackW - 20.0f),
                           "", 36, cp::Color::White(), cp::TextAlign::Right);
    auto& v = track.gameObject().AddComponent<VolumeSlider>();
    v.key = key;
    v.slider = &slider;
    v.fill = &fill;
    v.knob = knob.gameObject().GetComponent<cp::RectTransform>();
    v.trackWidth = kTrackW - kKnob;
    v.valueText = &value;
    v.tick = tick;
}

void BuildSettingsPage(cp::Scene& scene, Settings& s) {
    auto& page = MakePage(scene, "SettingsCanvas", 20, "SETTINGS");
    AddTo(s.SettingsBkg, page);
    MakeButton(scene, page, "QualityButton", SettingsCell(0, 0, 0, 340), "GRAPHICS", [&s] { s.QualitySet(); }, kAccent);
    MakeText(scene, page, "Qtext", SettingsCell(0, 0, 360, 220), "", 44).bold = true;
    MakeButton(scene, page, "VibrationButton", SettingsCell(1, 0, 0, 340), "VIBRATION", [&s] { s.VibrationSet(); }, kAccent);
    MakeText(scene, page, "Vtext", SettingsCell(1, 0, 360, 220), "", 44).bold = true;
    MakeButton(scene, page, "SteeringButton", SettingsCell(2, 0, 0, 340), "STEERING", [&s] { s.Steering(); }, kAccent);
    auto& wheel = MakeImage(scene, page, "SteeringWheelIcon", SettingsCell(2, 0, 425, 90, 90), cp::Color::White(), "wheel");
    auto& arrows = MakeImage(scene, page, "SteeringArrowsIcon", SettingsCell(2, 0, 425, 90, 90), cp::Color::White(), "arrow-right");
    auto& tilt = MakeImage(scene, page, "SteeringTiltIcon", SettingsCell(2, 0, 425, 90, 90), cp::Color::White(), "replay");
    for (auto* img : {&wheel, &arrows, &tilt}) {
        img->raycastTarget = false;
        img->SetEnabled(false);
    }
    s.Steeringw.push_back(&wheel);
    s.Arrows.push_back(&arrows);
    s.Tilt.push_back(&tilt);

    MakeButton(scene, page, "MusicOnButton", SettingsCell(0, 1, 0, 210), "MUSIC ON", [&s] { s.MusicOn(); }, kAccent);
    MakeButton(scene, page, "MusicOffButton", SettingsCell(0, 1, 246, 210), "MUSIC OFF", [&s] { s.MusicOff(); }, kAccent);
    auto& musicOff = MakeImage(scene, page, "MusicOffIndicator", SettingsCell(0, 1, 480, 90, 90), cp::Color::Red(), "music");
    musicOff.raycastTarget = false;
    musicOff.SetEnabled(false);
    s.Music.push_back(&musicOff);
    MakeButton(scene, page, "MetricsButton", SettingsCell(1, 1, 0, 340), "UNITS", [&s] { s.Metrics(); }, kAccent);
    MakeText(scene, page, "MetricsText", SettingsCell(1, 1, 360, 220), "", 44).bold = true;
    MakeButton(scene, page, "SensorsButton", SettingsCell(2, 1, 0, 340), "SENSORS", [&s] { s.SensorsSet(); }, kAccent);
    MakeText(scene, page, "SensorsText", SettingsCell(2, 1, 360, 220), "", 44).bold = true;

    // The music slider is heard as it moves; the effects slider ticks the click at each tenth.
    MakeVolumeSlider(scene, page, "MusicVolumeSlider", "MUSIC", 0, 2, keys::MusicVolume, nullptr);
    MakeVolumeSlider(scene, page, "EffectsVolumeSlider", "EFFECTS", 1, 2, keys::EffectsVolume, s.click);
    MakeButton(scene, page, "PrivacyButton", SettingsCell(2, 2, 0, kSettingsCellW), "PRIVACY POLICY", [&s] { s.PrivacyPolicy(); }, kCardColor);
    LayoutEditor& layout = BuildLayoutEditor(scene);
    MakeButton(scene, page, "ControlLayoutButton", SettingsCell(1, 3, 0, kSettingsCellW), "CONTROL LAYOUT",
               [&layout] { layout.Open(); }, kAccent);
    MakeButton(scene, page, "SettingsCloseButton", kBackButton, "", [&s] { s.SettingsOff(); }, kAccent,
               "close");
}

void MakeRateButton(cp::Scene& scene, cp::GameObject& page, const std::string& name, const uikit::Placement& at,
                    Settings& s) {
    auto& b = MakeButton(scene, page, name, at, std::string(Settings::kRateOffer), [&s] { s.RateGet(); }, kWarm);
    if (cp::Transform* label = b.transform().Find(name + "Label"))
        s.RateLabels.push_back(label->gameObject().GetComponent<cp::Text>());
}

void BuildInfoPages(cp::Scene& scene, Settings& s) {
    auto& stats = MakePage(scene, "StatsCanvas", 10, "STATISTICS");
    AddTo(s.Stats, stats);
    MakeText(scene, stats, "Parkings(how many)", Pin(uikit::kCentre, {560, 300, 800, 80}), "", 44);
    auto& statsText = stats.AddComponent<MenuStatsText>();
    statsText.playTime = &MakeText(scene, stats, "PlayTimeText", Pin(uikit::kCentre, {560, 400, 800, 80}), "", 44);
    statsText.coins = &MakeText(scene, stats, "StatsCoinsText", Pin(uikit::kCentre, {560, 500, 800, 80}), "", 44);
    statsText.xp = &MakeText(scene, stats, "StatsXPText", Pin(uikit::kCentre, {560, 600, 800, 80}), "", 44);
    stats.AddComponent<ParkingTimes>();
    MakeButton(scene, stats, "StatsBackButton", kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");

    // Above the free-coins page, whose GOALS button opens it too.
    auto& goalsPage = MakePage(scene, "GoalsCanvas", 22, "GOALS");
    AddTo(s.GoalsC, goalsPage);
    auto& goals = goalsPage.AddComponent<Goals>();
    cp::GameObject** ticks[8] = {&goals.tick1, &goals.tick2, &goals.tick3, &goals.tick4,
                                 &goals.tick5, &goals.tick6, &goals.tick7, &goals.tick8};
    for (size_t i = 0; i < 8; ++i) {
        const float y = 280.0f + 86.0f * static_cast<float>(i);
        const std::string n = "Goal" + std::to_string(i + 1);
        MakeImage(scene, goalsPage, n + "Row", Pin(uikit::kCentre, {260, y, 1400, 76}), kCardColor).raycastTarget = false;
        MakeText(scene, goalsPage, n + "Text", Pin(uikit::kCentre, {290, y, 1200, 76}), kGoalTexts[i], 32, cp::Color::White(),
                 cp::TextAlign::Left);
        auto& tick = MakeImage(scene, goalsPage, n + "Tick", Pin(uikit::kCentre, {1570, y + 8, 60, 60}), cp::Color::Green(), "check");
        tick.raycastTarget = false;
        tick.gameObject().SetActive(false);
        *ticks[i] = &tick.gameObject();
    }
    MakeButton(scene, goalsPage, "GoalsBackButton", kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");

    auto& info = MakePage(scene, "InfoCanvas", 12, "ABOUT");
    AddTo(s.Info, info);
    MakeText(scene, info, "InfoAboutText", Pin(uikit::kCentre, {360, 280, 1200, 160}),
             "PARK THIRTEEN CARS IN THREE STAGES. EARN STARS, XP AND COINS, AND FILL YOUR GARAGE.", 36);
    MakeButton(scene, info, "FacebookButton", Pin(uikit::kCentre, {360, 480, 370, 132}), "FACEBOOK", [&s] { s.FB(); },
               {0.23f, 0.35f, 0.6f, 1.0f});
    MakeButton(scene, info, "InstagramButton", Pin(uikit::kCentre, {770, 480, 370, 132}), "INSTAGRAM", [&s] { s.INSTA(); },
               {0.75f, 0.2f, 0.55f, 1.0f});
    MakeRateButton(scene, info, "RateButton", Pin(uikit::kCentre, {1180, 480, 370, 132}), s);
    MakeButton(scene, info, "PrivacyPolicyButton", Pin(uikit::kCentre, {770, 660, 370, 132}), "PRIVACY POLICY",
               [&s] { s.PrivacyPolicy(); },
               kCardColor);
    MakeButton(scene, info, "InfoBackButton", kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");

    auto& coins = MakePage(scene, "CoinsCanvas", 21, "FREE COINS");
    AddTo(s.CoinsC, coins);
    const char* ways[4] = {"GIFT BUTTON: 500 COINS PER VIDEO, TWO VIDEOS EVERY TEN MINUTES",
                           "FOLLOW THE STUDIO: 3500 COINS, ONCE", "ONE REWARDED VIDEO: 3500 COINS, ONCE",
                           "GOALS: UP TO 5000 COINS EACH"};
    for (int i = 0; i < 4; ++i)
        MakeText(scene, coins, "CoinsWay" + std::to_string(i + 1),
                 Pin(uikit::kCentre, {360, 290.0f + 80.0f * static_cast<float>(i), 1200, 70}),
                 ways[i], 34);
    MakeRateButton(scene, coins, "CoinsRateButton", Pin(uikit::kCentre, {560, 640, 380, 132}), s);
    MakeButton(scene, coins, "CoinsGoalsButton", Pin(uikit::kCentre, {980, 640, 380, 132}), "GOALS", [&s] { s.OpenGoals(); },
               kAccent);
    MakeButton(scene, coins, "CoinsBackButton", kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");
}

/// The padlock of a level button, which LevelLocks shows (and dims the button) while it is locked.
void AddLock(cp::Scene& scene, LevelLocks& locks, cp::Button& b, int stage, int levelOfStage) {
    const std::string& name = b.gameObject().name();
    auto& lock = MakeImage(scene, b.gameObject(), name + "Lock", {{226, 14}, {60, 60}}, cp::Color::White(), "lock");
    lock.raycastTarget = false;
    lock.SetEnabled(false);
    cp::Transform* label = b.transform().Find(name + "Label");
    locks.levels.push_back({stage, levelOfStage, ImageOf(b), label ? label->gameObject().GetComponent<cp::Text>() : nullptr,
                            &lock});
}

/// Three star images under a level button.
std::array<cp::Image*, 3> MakeStars(cp::Scene& scene, cp::GameObject& button, const std::string& prefix) {
    std::array<cp::Image*, 3> out{};
    for (int k = 0; k < 3; ++k) {
        auto& star = MakeImage(scene, button, prefix + "Star" + std::to_string(k + 1),
                               {{20.0f + 50.0f * static_cast<float>(k), 100}, {44, 44}}, kStar, "star");
        star.raycastTarget = false;
        star.SetEnabled(false);
        out[static_cast<size_t>(k)] = &star;
    }
    return out;
}

void BuildLevelPages(cp::Scene& scene, Settings& s) {
    auto& career = MakePage(scene, "CareerCanvas", 13, "CAREER");
    AddTo(s.Career, career);
    const char* stageLabels[3] = {"STAGE 1  -  CAR PARK", "STAGE 2  -  PARKING LOT", "STAGE 3  -  CITY"};
    std::function<void()> stageCalls[3] = {[&s] { s.OpenStage1(); }, [&s] { s.OpenStage2(); }, [&s] { s.OpenStage3(); }};
    for (int i = 0; i < 3; ++i)
        MakeButton(scene, career, "Stage" + std::to_string(i + 1) + "Button",
                   Pin(uikit::kCentre, {560, 290.0f + 176.0f * static_cast<float>(i), 800, 140}), stageLabels[i], stageCalls[i],
                   kAccent);
    MakeButton(scene, career, "CareerBackButton", kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");

    // Stage 1: nine levels.
    auto& stage1 = MakePage(scene, "Stage1Canvas", 14, "STAGE 1");
    AddTo(s.Stage1, stage1);
    auto& stars1 = stage1.AddComponent<LevelStars>();
    auto& locks1 = stage1.AddComponent<LevelLocks>();
    std::function<void()> s1[9] = {[&s] { s.S1L1(); }, [&s] { s.S1L2(); }, [&s] { s.S1L3(); },
                                   [&s] { s.S1L4(); }, [&s] { s.S1L5(); }, [&s] { s.S1L6(); },
                                   [&s] { s.S1L7(); }, [&s] { s.S1L8(); }, [&s] { s.S1L9(); }};
    for (int n = 1; n <= 9; ++n) {
        const int col = (n - 1) % 5, rowIdx = (n - 1) / 5;
        const std::string name = "S1L" + std::to_string(n);
        auto& b = MakeButton(scene, stage1, name + "Button",
                             Pin(uikit::kCentre, {120.0f + 336.0f * static_cast<float>(col),
                                                  280.0f + 196.0f * static_cast<float>(rowIdx), 300, 160}),
                             std::to_string(n), s1[n - 1], kCardColor);
        auto st = MakeStars(scene, b.gameObject(), name);
        for (int k = 0; k < 3; ++k) stars1.Star(3 * n - 2 + k).push_back(st[static_cast<size_t>(k)]);
        AddLock(scene, locks1, b, 1, n);
    }
    MakeText(scene, stage1, "InfoText", Pin(uikit::kCentre, {160, 660, 1600, 80}), "PICK A LEVEL.", 36);
    auto& start1 = MakeSwitchedButton(scene, stage1, "Stage1StartButton", Pin(uikit::kCentre, {760, 780, 400, 132}), "START",
                                      [&s] { s.LoadLevel(kCarParkScene); }, kGo);
    ImageOf(start1)->SetEnabled(false);
    s.StartButton.push_back(ImageOf(start1));
    MakeButton(scene, stage1, "Stage1BackButton", kBackButton, "", [&s] { s.OpenCareer(); }, kAccent,
               "arrow-left");

    // Stage 2: one level.
    auto& stage2 = MakePage(scene, "Stage2Canvas", 15, "STAGE 2");
    AddTo(s.Stage2, stage2);
    auto& stars2 = stage2.AddComponent<LevelStars2>();
    auto& l21 = MakeButton(scene, stage2, "S2L1Button", Pin(uikit::kCentre, {810, 300, 300, 160}), "1", [&s] { s.S2L1(); },
                           kCardColor);
    auto st2 = MakeStars(scene, l21.gameObject(), "S2L1");
    AddLock(scene, stage2.AddComponent<LevelLocks>(), l21, 2, 1);
    stars2.S1.push_back(st2[0]);
    stars2.S2.push_back(st2[1]);
    stars2.S3.push_back(st2[2]);
    MakeText(scene, stage2, "InfoTextS2", Pin(uikit::kCentre, {160, 660, 1600, 80}), "PICK THE LEVEL.", 36);
    auto& start2 = MakeSwitchedButton(scene, stage2, "Stage2StartButton", Pin(uikit::kCentre, {760, 780, 400, 132}), "START",
                                      [&s] { s.LoadLevel(kLotScene); }, kGo);
    ImageOf(start2)->SetEnabled(false);
    s.StartButton2.push_back(ImageOf(start2));
    MakeButton(scene, stage2, "Stage2BackButton", kBackButton, "", [&s] { s.OpenCareer(); }, kAccent,
               "arrow-left");

    // Stage 3: seven city routes.
    auto& stage3 = MakePage(scene, "Stage3Canvas", 16, "STAGE 3");
    AddTo(s.Stage3, stage3);
    auto& stars3 = stage3.AddComponent<LevelStars3>();
    auto& locks3 = stage3.AddComponent<LevelLocks>();
    std::function<void()> s3[7] = {[&s] { s.S3L1(); }, [&s] { s.S3L2(); }, [&s] { s.S3L3(); }, [&s] { s.S3L4(); },
                                   [&s] { s.S3L5(); }, [&s] { s.S3L6(); }, [&s] { s.S3L7(); }};
    for (int k = 1; k <= 7; ++k) {
        const int col = (k - 1) % 4, rowIdx = (k - 1) / 4;
        const std::string name = "S3L" + std::to_string(k);
        auto& b = MakeButton(scene, stage3, name + "Button",
                             Pin(uikit::kCentre, {260.0f + 360.0f * static_cast<float>(col),
                                                  280.0f + 196.0f * static_cast<float>(rowIdx), 300, 160}),
                             std::to_string(k), s3[k - 1], kCardColor);
        AddLock(scene, locks3, b, 3, k);
        auto st = MakeStars(scene, b.gameObject(), name);
        for (auto* img : st) {
            // Stage 3 switches its stars by object.
            img->SetEnabled(true);
            img->gameObject().SetActive(false);
            stars3.Stars.push_back(&img->gameObject());
        }
    }
    MakeText(scene, stage3, "InfoTextBigC", Pin(uikit::kCentre, {160, 660, 1600, 80}), "PICK A ROUTE.", 36);
    auto& start3 = MakeButton(scene, stage3, "Stage3StartButton", Pin(uikit::kCentre, {760, 780, 400, 132}), "START",
                              [&s] { s.LoadLevel(kCityScene); }, kGo);
    start3.gameObject().SetActive(false);
    s.StartButton3 = &start3.gameObject();
    MakeButton(scene, stage3, "Stage3BackButton", kBackButton, "", [&s] { s.OpenCareer(); }, kAccent,
               "arrow-left");

    // Joyride: three free drives, each with its own play button.
    auto& joy = MakePage(scene, "JoyrideCanvas", 17, "JOYRIDE");
    AddTo(s.Joyride, joy);
    const char* joyLabels[3] = {"CAR PARK", "CITY", "PROVING GROUND"};
    std::function<void()> pick[3] = {[&s] { s.JoyrideSelect1(); }, [&s] { s.JoyrideSelect2(); },
                                     [&s] { s.JoyrideSelect3(); }};
    cp::GameObject** plays[3] = {&s.JoyPlay, &s.JoyPlay2, &s.JoyPlay3};
    const char* playNames[3] = {"JoyPlayButton", "JoyPlay2Button", "JoyPlay3Button"};
    for (int i = 0; i < 3; ++i) {
        const float x = 210.0f + 520.0f * static_cast<float>(i);
        MakeButton(scene, joy, "Joyride" + std::to_string(i + 1) + "Button", Pin(uikit::kCentre, {x, 330, 460, 220}),
                   joyLabels[i], pick[i], kCardColor);
        const int index = SceneOfJoyride(i + 1);
        auto& play = MakeButton(scene, joy, playNames[i], Pin(uikit::kCentre, {x + 80, 600, 300, 132}), "PLAY",
                                [&s, index] { s.LoadLevel(index); }, kGo, "play");
        play.gameObject().SetActive(false);
        *plays[i] = &play.gameObject();
    }
    MakeButton(scene, joy, "JoyrideBackButton", kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");
}

}  // namespace

void BuildMenuScene(cp::Scene& scene) {
    auto& root = scene.CreateObject("Menu");
    auto& s = root.AddComponent<Settings>();
    auto& ads = scene.CreateObject("AdRewards").AddComponent<AdRewardManager>();

    MenuSounds sounds = BuildSounds(scene);
    s.click = sounds.click;

    CarSelection& carousel = BuildShowroom(scene, sounds.click);
    BuildGarageUi(scene, s, carousel, sounds);
    BuildMainPage(scene, s);
    auto& alone = scene.Find("GarageCanvas")->AddComponent<GarageShownAlone>();
    alone.garage = CanvasOf(*scene.Find("GarageCanvas"));
    alone.background = CanvasOf(*scene.Find("BackgroundCanvas"));
    // The garage opens and closes at the press; the next press must find its controls there.
    for (const char* name : {"GarageButton", "BackToMenuButton"})
        scene.Find(name)->GetComponent<cp::Button>()->onClick.push_back([&alone] { alone.Follow(); });
    BuildTopBar(scene, s, ads);
    BuildSettingsPage(scene, s);
    BuildInfoPages(scene, s);
    BuildLevelPages(scene, s);
    BuildLoadingCanvas(scene, s.LoadScreen);
    BuildScreenWatch(scene, nullptr);
    BuildSoundMix(scene);
}

}  // namespace carpark
