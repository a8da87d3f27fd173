// The top bar, the main page (offers, tips, PLAY, the leaderboard), settings, statistics, goals,
// information and the coin offers.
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

/// The statistics page's play time, coins and XP. It only shows the play time: the garage
/// carousel is what counts it in the menu.
class MenuStatsText : public cp::Component {
public:
    // Update skips a text whose pointer is null, so these may be set in any order after the
    // component is added. BuildInfoPages fills all three right after AddComponent.
    cp::Text* playTime = nullptr;
    cp::Text* coins = nullptr;
    cp::Text* xp = nullptr;
    // Reads the saved values again at each call, so the page follows a change to coins or XP
    // without being told of it. A saved balance of 1500 reads "COINS : 1500".
    void Update() override {
        if (playTime) playTime->text = PlayedGameTime::Format(prefs().GetFloat(keys::Ingametime));
        if (coins) coins->text = "COINS : " + std::to_string(prefs().GetInt(keys::Coins));
        if (xp) xp->text = "TOTAL XP : " + std::to_string(prefs().GetInt(keys::TotalXP));
    }
};

// Entry i becomes the text of tip i + 1 in BuildMainPage, which puts "TIP: " in front of it. The
// count is tied to the twelve tip lists of Settings, so adding a tip here also means adding a list
// there and raising the loop's bound.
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

// Captions only: nothing here awards the coins. The order is the link to the Goals component,
// since BuildInfoPages puts entry 0 beside tick1, entry 1 beside tick2 and so on. Moving a line
// without its tick would mark the wrong goal.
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

}  // namespace

// Builds the coin balance and the gift button on a canvas of their own, and hands the gift's
// object and icon to Settings. The button's call keeps a reference to ads, so the manager has to
// live as long as the button does.
void BuildTopBar(cp::Scene& scene, Settings& s, AdRewardManager& ads) {
    auto& bar = MakeCanvas(scene, "TopBarCanvas", kTopBarOrder);
    // The row at the top is shared with three buttons of the main page's canvas: gift from 828,
    // shop from 996, info from 1164, settings from 1332 and this panel from 1500 to 1890. The
    // buttons are 132 wide with gaps of 36, so widening one means moving its neighbours in
    // BuildMainPage too.
    auto& coins = MakeImage(scene, bar, "CoinsPanel", Pin(uikit::kTopRight, {1500, 30, 390, 132}), kCardColor);
    coins.raycastTarget = false;
    MakeImage(scene, coins.gameObject(), "CoinsIcon", {{20, 36}, {60, 60}}, kStar, "coin").raycastTarget = false;
    MakeText(scene, coins.gameObject(), "Coins", {{90, 0}, {280, 132}}, "0", 44, cp::Color::White(), cp::TextAlign::Right)
        .bold = true;
    scene.CreateObject("CoinsDisplay").AddComponent<CoinsCount>();

    // A coin with "FREE" under it: the video that pays coins.
    auto& gift = MakeButton(
        scene, bar, "FreeCoinsButton", Pin(uikit::kTopRight, {828, 30, 132, 132}), "", [&ads] { ads.ShowRewardedAd(); },
        kGo);
    // Settings receives the icon but not the label. FollowImage ties the label to the icon, so a
    // new part of the gift that should go along with it needs the same tie.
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
    // The order lies above the other menu pages built here, the highest of which is the goals page
    // at 22, so the board covers whatever is open beneath it.
    auto& canvas = MakeCanvas(scene, "LeaderboardCanvas", 44);
    uikit::MakeBackdrop(scene, canvas, "LeaderboardDim", palette::kDim);
    MakeImage(scene, canvas, "LeaderboardBox", Pin(uikit::kCentre, {360, 60, 1200, 960}), kPageColor).raycastTarget = false;
    MakeText(scene, canvas, "LeaderboardTitle", Pin(uikit::kCentre, {460, 80, 1000, 90}), "LEADERBOARD", 60,
             cp::Color::White())
        .bold = true;
    // The controller sits on the canvas object it shows and hides. The button calls below capture
    // this reference, which binds to the component itself and not to a local variable, so they
    // stay good after the function returns.
    auto& panel = canvas.AddComponent<LeaderboardPanel>();
    panel.canvas = CanvasOf(canvas);
    panel.board = PlayerLevel::kLeaderboard;
    panel.highlight = kStar;
    MakeButton(
        scene, canvas, names::LeaderboardCloseButton, Pin(uikit::kCentre, {1400, 80, 132, 132}), "",
        [&panel] { panel.Close(); }, kAccent, "close");
    panel.status = &MakeText(scene, canvas, "LeaderboardStatus", Pin(uikit::kCentre, {400, 190, 980, 60}), "", 34, kMuted);
    // Rows are added from the top down, so panel.rows[0] is the first place. They are 58 apart:
    // the first starts at 260 and the tenth at 260 + 9 * 58 = 782, ending at 836, which leaves
    // room for the player's own line at 880. The name ends at 1180, where the score begins.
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
    // The button covers the same place as the player's rank line, so the two are meant to take
    // turns. It starts inactive and the canvas starts disabled, which keeps the board out of sight
    // until it is opened.
    panel.retry->SetActive(false);
    panel.canvas->SetEnabled(false);
    return panel;
}

// Lays the main page out on three canvases, the background at order 0, the backdrop at 1 and the
// menu at 2, and registers them in separate Settings lists so that they can be switched apart.
// BuildMenuScene has to call this before it looks up BackgroundCanvas and GarageButton by name.
void BuildMainPage(cp::Scene& scene, Settings& s) {
    // GarageShownAlone watches whether this canvas is enabled and gives the garage canvas the
    // opposite state. Both the name and the use of the canvas's enabled flag matter to it.
    auto& background = MakeCanvas(scene, "BackgroundCanvas", 0);
    // The stage with the selected car shows through; shades at the top and bottom keep the
    // title, the panels and the tabs readable over it.
    uikit::MakeBackdrop(scene, background, "MenuBackgroundImage", {0.02f, 0.04f, 0.08f, 0.12f});
    auto& shades = MakeNode(scene, background, "MenuShades", {});
    // The shades hang from a node stretched over the screen, so that they reach past the safe area
    // as the backdrop's bands do.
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
    for (auto [name, edge] :
         {std::pair{"MenuBackdropTop", uikit::kTopLeft}, std::pair{"MenuBackdropBottom", uikit::kBottomLeft}}) {
        auto& img = MakeImage(scene, screen, name, {{0, 0}, {1920, 150}, edge, edge}, {0.0f, 0.0f, 0.0f, 0.35f});
        img.raycastTarget = false;
        img.gameObject().GetComponent<cp::RectTransform>()->fullWidth = true;
    }
    // Starts hidden, as the main page needs no frame. It is handed to Settings, whose pages it
    // belongs behind.
    CanvasOf(backdrop)->SetEnabled(false);
    AddTo(s.MenuBkg, backdrop);

    auto& menu = MakeCanvas(scene, "MenuCanvas", 2);
    AddTo(s.Menu, menu);
    // On the main page, not the top bar: the garage hides them, so nothing there can switch
    // its back button off (SettingsOn does) without a way back.
    MakeButton(
        scene, menu, "SettingsButton", Pin(uikit::kTopRight, {1332, 30, 132, 132}), "", [&s] { s.SettingsOn(); }, kAccent,
        "settings");
    MakeButton(
        scene, menu, "InfoButton", Pin(uikit::kTopRight, {1164, 30, 132, 132}), "i", [&s] { s.OpenInfo(); }, kAccent,
        "round");
    MakeButton(
        scene, menu, "ShopButton", Pin(uikit::kTopRight, {996, 30, 132, 132}), "", [&s] { s.OpenCoins(); }, kWarm, "coin");
    // Names, captions and calls are matched by position, and the same position is the tab's index
    // in s.MenuTabs. A tab must be moved in all three arrays at once. BuildMenuScene finds
    // GarageButton by its name to add a second call to it.
    const char* tabNames[5] = {"CareerButton", "JoyrideButton", "GarageButton", "GoalsButton", "StatsButton"};
    const char* tabLabels[5] = {"CAREER", "JOYRIDE", "GARAGE", "GOALS", "STATISTICS"};
    std::function<void()> tabCalls[5] = {[&s] { s.OpenCareer(); }, [&s] { s.JoyrideMenu(); }, [&s] { s.Garage(); },
                                         [&s] { s.OpenGoals(); }, [&s] { s.OpenStats(); }};
    // Sized before the loop because the tabs are stored by index and not appended.
    s.MenuTabs.assign(5, nullptr);
    for (size_t i = 0; i < 5; ++i) {
        // Five tabs of 316 with gaps of 36 are centred in the 1920 layout: the last starts at 98 +
        // 4 * 352 = 1506 and ends at 1822, leaving the same 98 on the right as on the left.
        // Another width or count needs a new start and step.
        const float x = 98.0f + 352.0f * static_cast<float>(i);
        auto& tab = MakeButton(scene, menu, tabNames[i], Pin(uikit::kBottom, {x, 780, 316, 140}), tabLabels[i], tabCalls[i],
                               i == 0 ? kGo : kAccent);
        s.MenuTabs[i] = &tab.gameObject();
    }

    // One tap back to driving: the next level still short of three stars. Under the right thumb,
    // beside the car on its stage.
    auto& play =
        MakeButton(scene, menu, names::PlayButton, Pin(uikit::kBottomRight, {1400, 556, 480, 180}), "", nullptr, kGo);
    MakeImage(scene, play.gameObject(), "PlayIcon", {{40, 22}, {100, 100}}, cp::Color::White(), "play").raycastTarget =
        false;
    MakeText(scene, play.gameObject(), "PlayWord", {{150, 2}, {300, 136}}, "PLAY", 96).bold = true;
    // PlayNext lives on the button's own object, so it cannot exist before the button. That is why
    // the button was made with no call.
    auto& next = play.gameObject().AddComponent<PlayNext>();
    next.menu = &s;
    next.caption = &MakeText(scene, play.gameObject(), "PlayNextText", {{10, 122}, {460, 50}}, "", 30);
    // Added once next is filled in, so a press finds both its menu and its caption set.
    play.onClick.push_back([&next] { next.Play(); });

    // Settings knows the offers by index: 0 is the follow offer and 1 the video offer. The list is
    // sized first so that both can be assigned in place.
    s.GetCoins.assign(2, nullptr);
    // Named because it is used twice, on the button and to measure the lettering below. Were the
    // two to differ, the shared size would be fitted to a caption that is not shown.
    constexpr char kFollowCaption[] = "FOLLOW US  +3500";
    constexpr cp::Vec2 kOfferSize{440, 132};
    s.GetCoins[0] =
        &MakeButton(scene, menu, "FollowOfferButton", Pin(uikit::kTopLeft, {60, 200, kOfferSize.x, kOfferSize.y}),
                    kFollowCaption, [&s] { s.FollowIGget(); }, {0.75f, 0.2f, 0.55f, 1.0f})
             .gameObject();
    s.GetCoins[1] = &MakeButton(
                         scene, menu, "VideoOfferButton", Pin(uikit::kTopLeft, {60, 368, kOfferSize.x, kOfferSize.y}),
                         "WATCH A VIDEO  +3500", [&s] { s.WatchAdGet(); }, kWarm)
                         .gameObject();
    // One above the other, the two offers share one size of lettering: the shorter caption's
    // fit, so the longer one does not read as the lesser offer (it wraps if it runs wide).
    const float offerFont = uikit::FittingFontSize(kFollowCaption, kOfferSize);
    // The caption is a child object called after its button with "Label" added, such as
    // FollowOfferButtonLabel. An offer without such a child, or whose child has no Text, keeps the
    // size it was made with.
    for (cp::GameObject* offer : s.GetCoins)
        if (cp::Transform* label = offer->transform().Find(offer->name() + "Label"))
            if (auto* text = label->gameObject().GetComponent<cp::Text>()) text->fontSize = offerFont;

    // Player level: XP, level and the bar toward the next level.
    auto& levelPanel = MakeImage(scene, menu, "PlayerLevelPanel", Pin(uikit::kTopRight, {1380, 200, 500, 330}), kCardColor);
    levelPanel.raycastTarget = false;
    // PlayerLevel is given the bar and the leaderboard but no pointer to this text or the XP text
    // below. Look for uses of their object names before renaming them.
    MakeText(scene, levelPanel.gameObject(), "Leveltext", {{20, 15}, {460, 60}}, "LEVEL 0", 44, cp::Color::White(),
             cp::TextAlign::Left)
        .bold = true;
    MakeText(scene, levelPanel.gameObject(), "Xptext", {{20, 75}, {460, 50}}, "0 XP", 34, kMuted, cp::TextAlign::Left);
    MakeImage(scene, levelPanel.gameObject(), "XPBarBackground", {{20, 135}, {460, 30}}, {0.05f, 0.05f, 0.08f, 1.0f});
    // Lies exactly over its dark background and is filled from one side, so the uncovered part
    // shows what is still missing: an amount of 0.5 covers 230 of the 460. It starts empty until
    // PlayerLevel sets it.
    auto& bar = MakeImage(scene, levelPanel.gameObject(), "XPBar", {{20, 135}, {460, 30}}, kGo);
    bar.fillMethod = cp::FillMethod::Horizontal;
    bar.fillAmount = 0.0f;
    bar.raycastTarget = false;
    auto& player = levelPanel.gameObject().AddComponent<PlayerLevel>();
    player.LVLBar = &bar;
    MakeButton(
        scene, levelPanel.gameObject(), "LeaderboardButton", {{20, 180}, {460, 132}}, "LEADERBOARD",
        [&player] { player.OpenLeaderB(); }, kAccent);
    // Set after the button that uses it, which is fine because the call reads player when pressed
    // and not when built. It must still be set before the menu can be used.
    player.panel = &BuildLeaderboardPanel(scene);

    // Twelve tips; the menu turns one group on for the visit.
    std::vector<cp::Image*>* groups[12] = {&s.Tips1, &s.Tips2, &s.Tips3, &s.Tips4,  &s.Tips5,  &s.Tips6,
                                           &s.Tips7, &s.Tips8, &s.Tips9, &s.Tips10, &s.Tips11, &s.Tips12};
    // The twelve panels lie on the same spot, so two shown together would print over each other.
    // They all start off, image and text alike.
    for (size_t i = 0; i < 12; ++i) {
        const std::string n = "Tip" + std::to_string(i + 1);
        // Above the stage, between the offers and the player's level: the car stays in view.
        auto& panel = MakeImage(scene, menu, n + "Panel", Pin(uikit::kTop, {540, 200, 840, 120}), {0.0f, 0.0f, 0.0f, 0.45f});
        panel.raycastTarget = false;
        panel.SetEnabled(false);
        auto& text =
            MakeText(scene, panel.gameObject(), n + "Text", {{20, 0}, {800, 120}}, std::string("TIP: ") + kTips[i], 32);
        text.SetEnabled(false);
        // The lists hold images, so turning a tip on reaches its panel alone. This tie is what
        // brings the text along.
        uikit::FollowImage(text, panel);
        groups[i]->push_back(&panel);
    }
}

/// The settings page: three columns of four rows, each a button with its value beside it, all
/// in the middle. `dx` and `w` place a part inside the cell of that column and row.
constexpr float kSettingsCellW = 580.0f, kSettingsCellH = 132.0f;
// Columns are 610 apart, a cell of 580 and a gap of 30, and rows 168 apart, a cell of 132 and a
// gap of 36. A part lower than the cell is centred in its height. For column 2, row 0, dx 425 and
// a 90 by 90 icon, x is 60 + 1220 + 425 = 1705 and y is 280 + 21 = 301.
uikit::Placement SettingsCell(int column, int row, float dx, float w, float h = kSettingsCellH) {
    return Pin(uikit::kCentre, {60.0f + 610.0f * static_cast<float>(column) + dx,
                                280.0f + 168.0f * static_cast<float>(row) + (kSettingsCellH - h) * 0.5f, w, h});
}

/// A volume slider: its caption, a thumb-sized track with a fill and a knob, and the percentage.
void MakeVolumeSlider(cp::Scene& scene, cp::GameObject& page, const std::string& name, const std::string& caption,
                      int column, int row, cp::FloatKey key, Audio_Click* tick) {
    // The parts fill the cell's 580: caption 150, a gap of 10, track 300, a gap of 10, and the 110
    // left for the percentage. A wider track or caption takes its room from that last part.
    constexpr float kCaptionW = 150.0f, kTrackW = 300.0f, kKnob = 56.0f;
    auto part = [&](float dx, float w) { return SettingsCell(column, row, dx, w); };
    MakeText(scene, page, name + "Caption", part(0, kCaptionW), caption, 36, cp::Color::White(), cp::TextAlign::Left).bold =
        true;
    // The track is as tall as the cell, 132, though the groove drawn in it is 16. It is the one
    // image of the slider left open to touches, so a finger on the groove, fill or knob reaches
    // the object that carries the Slider.
    auto& track = MakeImage(scene, page, name, part(kCaptionW + 10.0f, kTrackW), kCardColor);
    auto& slider = track.gameObject().AddComponent<cp::Slider>();
    const float y = (kSettingsCellH - 16.0f) * 0.5f;
    // Starts and ends half a knob inside the track, from 28 to 272, because those are the places
    // the knob's centre can reach. The fill uses the same rectangle, so at half volume its edge,
    // 28 + 122 = 150, lies under the middle of the knob.
    MakeImage(scene, track.gameObject(), name + "Groove", {{kKnob * 0.5f, y}, {kTrackW - kKnob, 16}},
              {0.05f, 0.05f, 0.08f, 1})
        .raycastTarget = false;
    auto& fill = MakeImage(scene, track.gameObject(), name + "Fill", {{kKnob * 0.5f, y}, {kTrackW - kKnob, 16}}, kGo);
    fill.fillMethod = cp::FillMethod::Horizontal;
    fill.raycastTarget = false;
    auto& knob = MakeImage(scene, track.gameObject(), name + "Knob", {{0, (kSettingsCellH - kKnob) * 0.5f}, {kKnob, kKnob}},
                           cp::Color::White(), "round");
    knob.raycastTarget = false;
    auto& value = MakeText(scene, page, name + "Value",
                           part(kCaptionW + kTrackW + 20.0f, kSettingsCellW - kCaptionW - kTrackW - 20.0f), "", 36,
                           cp::Color::White(), cp::TextAlign::Right);
    auto& v = track.gameObject().AddComponent<VolumeSlider>();
    // The key is what tells one slider from another: it names the saved volume this one works on.
    v.key = key;
    v.slider = &slider;
    v.fill = &fill;
    v.knob = knob.gameObject().GetComponent<cp::RectTransform>();
    // This is the knob's travel and not the track's full width: 300 - 56 = 244. With its left edge
    // between 0 and 244, the knob stays within the track at both ends.
    v.trackWidth = kTrackW - kKnob;
    v.valueText = &value;
    // May be null, as it is for the music slider, which has no click to play.
    v.tick = tick;
}

/// A setting's button and, beside it, the text its script fills with the value.
void SettingWithValue(cp::Scene& scene, cp::GameObject& page, const std::string& button, const std::string& text, int column,
                      int row, const std::string& label, std::function<void()> onClick) {
    // The button takes 340 of the cell, and the value starts at 360 and takes the last 220. The
    // value begins empty and no pointer to it is kept here, so its object name is what the caller
    // chooses for the script that fills it.
    MakeButton(scene, page, button, SettingsCell(column, row, 0, 340), label, std::move(onClick), kAccent);
    MakeText(scene, page, text, SettingsCell(column, row, 360, 220), "", 44).bold = true;
}

// Needs s.click set beforehand, because the effects slider copies that pointer while the page is
// built. BuildMenuScene sets it straight after BuildSounds; a later change to s.click would not
// reach the slider.
void BuildSettingsPage(cp::Scene& scene, Settings& s) {
    auto& page = MakePage(scene, "SettingsCanvas", 20, "SETTINGS");
    AddTo(s.SettingsBkg, page);
    SettingWithValue(scene, page, "QualityButton", "Qtext", 0, 0, "GRAPHICS", [&s] { s.QualitySet(); });
    SettingWithValue(scene, page, "VibrationButton", "Vtext", 1, 0, "VIBRATION", [&s] { s.VibrationSet(); });
    MakeButton(
        scene, page, "SteeringButton", SettingsCell(2, 0, 0, 340), "STEERING", [&s] { s.Steering(); }, kAccent);
    // The three icons share one spot and stand for one choice, so one at a time should be on.
    // Their middle, 425 + 45 = 470, is also the middle of the value texts in the other cells, 360
    // + 110.
    auto& wheel = MakeImage(scene, page, "SteeringWheelIcon", SettingsCell(2, 0, 425, 90, 90), cp::Color::White(), "wheel");
    auto& arrows =
        MakeImage(scene, page, "SteeringArrowsIcon", SettingsCell(2, 0, 425, 90, 90), cp::Color::White(), "arrow-right");
    auto& tilt = MakeImage(scene, page, "SteeringTiltIcon", SettingsCell(2, 0, 425, 90, 90), cp::Color::White(), "replay");
    for (auto* img : {&wheel, &arrows, &tilt}) {
        img->raycastTarget = false;
        img->SetEnabled(false);
    }
    // A list for each way of steering lets Settings switch one icon on and the others off.
    s.Steeringw.push_back(&wheel);
    s.Arrows.push_back(&arrows);
    s.Tilt.push_back(&tilt);

    MakeButton(
        scene, page, "MusicOnButton", SettingsCell(0, 1, 0, 210), "MUSIC ON", [&s] { s.MusicOn(); }, kAccent);
    MakeButton(
        scene, page, "MusicOffButton", SettingsCell(0, 1, 246, 210), "MUSIC OFF", [&s] { s.MusicOff(); }, kAccent);
    auto& musicOff = MakeImage(scene, page, "MusicOffIndicator", SettingsCell(0, 1, 480, 90, 90), cp::Color::Red(), "music");
    musicOff.raycastTarget = false;
    // Hidden at the start, so the red mark does not show before Settings has decided on it.
    musicOff.SetEnabled(false);
    s.Music.push_back(&musicOff);
    SettingWithValue(scene, page, "MetricsButton", "MetricsText", 1, 1, "UNITS", [&s] { s.Metrics(); });
    SettingWithValue(scene, page, "SensorsButton", "SensorsText", 2, 1, "SENSORS", [&s] { s.SensorsSet(); });

    // The music slider is heard as it moves; the effects slider ticks the click at each tenth.
    MakeVolumeSlider(scene, page, "MusicVolumeSlider", "MUSIC", 0, 2, keys::MusicVolume, nullptr);
    MakeVolumeSlider(scene, page, "EffectsVolumeSlider", "EFFECTS", 1, 2, keys::EffectsVolume, s.click);
    MakeButton(
        scene, page, "PrivacyButton", SettingsCell(2, 2, 0, kSettingsCellW), "PRIVACY POLICY", [&s] { s.PrivacyPolicy(); },
        kCardColor);
    // Built before its button, whose call needs the editor. The call keeps the reference after
    // this function ends, so the editor has to last as long as the settings page.
    LayoutEditor& layout = BuildLayoutEditor(scene);
    MakeButton(
        scene, page, "ControlLayoutButton", SettingsCell(1, 3, 0, kSettingsCellW), "CONTROL LAYOUT",
        [&layout] { layout.Open(); }, kAccent);
    MakeButton(
        scene, page, names::SettingsCloseButton, kBackButton, "", [&s] { s.SettingsOff(); }, kAccent, "close");
}

// Used for the information page and the free-coins page. Both captions go into s.RateLabels, so
// that Settings can change the two together once the offer's state changes; a button made without
// this helper would keep its old caption.
void MakeRateButton(cp::Scene& scene, cp::GameObject& page, const std::string& name, const uikit::Placement& at,
                    Settings& s) {
    auto& b = MakeButton(
        scene, page, name, at, std::string(Settings::kRateOffer), [&s] { s.RateGet(); }, kWarm);
    if (cp::Transform* label = b.transform().Find(name + "Label"))
        s.RateLabels.push_back(label->gameObject().GetComponent<cp::Text>());
}

void BuildInfoPages(cp::Scene& scene, Settings& s) {
    auto& stats = MakePage(scene, "StatsCanvas", 10, "STATISTICS");
    AddTo(s.Stats, stats);
    // ParkingTimes, added to this page below, is handed no pointer to this text, and MenuStatsText
    // does not fill it. Keep the object name as it is unless its uses have been checked.
    MakeText(scene, stats, "Parkings(how many)", Pin(uikit::kCentre, {560, 300, 800, 80}), "", 44);
    auto& statsText = stats.AddComponent<MenuStatsText>();
    statsText.playTime = &MakeText(scene, stats, "PlayTimeText", Pin(uikit::kCentre, {560, 400, 800, 80}), "", 44);
    statsText.coins = &MakeText(scene, stats, "StatsCoinsText", Pin(uikit::kCentre, {560, 500, 800, 80}), "", 44);
    statsText.xp = &MakeText(scene, stats, "StatsXPText", Pin(uikit::kCentre, {560, 600, 800, 80}), "", 44);
    stats.AddComponent<ParkingTimes>();
    MakeButton(
        scene, stats, names::StatsBackButton, kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");

    // Above the free-coins page, whose GOALS button opens it too.
    auto& goalsPage = MakePage(scene, "GoalsCanvas", 22, "GOALS");
    AddTo(s.GoalsC, goalsPage);
    auto& goals = goalsPage.AddComponent<Goals>();
    // Goals has eight separate members and no array, so their addresses are gathered here for the
    // loop to fill. The order must stay that of kGoalTexts.
    cp::GameObject** ticks[8] = {&goals.tick1, &goals.tick2, &goals.tick3, &goals.tick4,
                                 &goals.tick5, &goals.tick6, &goals.tick7, &goals.tick8};
    for (size_t i = 0; i < 8; ++i) {
        // Rows of 76 with gaps of 10: the eighth starts at 280 + 7 * 86 = 882 and ends at 958. The
        // tick's offset of 8 centres its 60 in the row, so a new row height changes that offset
        // too.
        const float y = 280.0f + 86.0f * static_cast<float>(i);
        const std::string n = "Goal" + std::to_string(i + 1);
        MakeImage(scene, goalsPage, n + "Row", Pin(uikit::kCentre, {260, y, 1400, 76}), kCardColor).raycastTarget = false;
        MakeText(scene, goalsPage, n + "Text", Pin(uikit::kCentre, {290, y, 1200, 76}), kGoalTexts[i], 32,
                 cp::Color::White(), cp::TextAlign::Left);
        auto& tick =
            MakeImage(scene, goalsPage, n + "Tick", Pin(uikit::kCentre, {1570, y + 8, 60, 60}), cp::Color::Green(), "check");
        tick.raycastTarget = false;
        // Off until the goal is reached. The whole object is switched, which is why Goals is given
        // the object and not the image.
        tick.gameObject().SetActive(false);
        *ticks[i] = &tick.gameObject();
    }
    MakeButton(
        scene, goalsPage, names::GoalsBackButton, kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");

    auto& info = MakePage(scene, "InfoCanvas", 12, "ABOUT");
    AddTo(s.Info, info);
    MakeText(scene, info, "InfoAboutText", Pin(uikit::kCentre, {360, 280, 1200, 160}),
             "PARK THIRTEEN CARS IN THREE STAGES. EARN STARS, XP AND COINS, AND FILL YOUR GARAGE.", 36);
    MakeButton(scene, info, "FacebookButton", Pin(uikit::kCentre, {360, 480, 370, 132}), "FACEBOOK", [&s] { s.FB(); },
               {0.23f, 0.35f, 0.6f, 1.0f});
    MakeButton(scene, info, "InstagramButton", Pin(uikit::kCentre, {770, 480, 370, 132}), "INSTAGRAM", [&s] { s.INSTA(); },
               {0.75f, 0.2f, 0.55f, 1.0f});
    MakeRateButton(scene, info, "RateButton", Pin(uikit::kCentre, {1180, 480, 370, 132}), s);
    MakeButton(
        scene, info, "PrivacyPolicyButton", Pin(uikit::kCentre, {770, 660, 370, 132}), "PRIVACY POLICY",
        [&s] { s.PrivacyPolicy(); }, kCardColor);
    MakeButton(
        scene, info, names::InfoBackButton, kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");

    auto& coins = MakePage(scene, "CoinsCanvas", 21, "FREE COINS");
    AddTo(s.CoinsC, coins);
    // The amounts are plain text, and 3500 also stands in the two offer captions on the main page.
    // A changed reward has to be rewritten in both places, and in kGoalTexts if it is a goal's.
    const char* ways[4] = {"GIFT BUTTON: 500 COINS PER VIDEO, TWO VIDEOS EVERY TEN MINUTES",
                           "FOLLOW THE STUDIO: 3500 COINS, ONCE", "ONE REWARDED VIDEO: 3500 COINS, ONCE",
                           "GOALS: UP TO 5000 COINS EACH"};
    // The lines are 80 apart and 70 high, so the fourth ends at 290 + 240 + 70 = 600, 40 above the
    // buttons. A fifth would run into them.
    for (int i = 0; i < 4; ++i)
        MakeText(scene, coins, "CoinsWay" + std::to_string(i + 1),
                 Pin(uikit::kCentre, {360, 290.0f + 80.0f * static_cast<float>(i), 1200, 70}), ways[i], 34);
    MakeRateButton(scene, coins, "CoinsRateButton", Pin(uikit::kCentre, {560, 640, 380, 132}), s);
    MakeButton(
        scene, coins, "CoinsGoalsButton", Pin(uikit::kCentre, {980, 640, 380, 132}), "GOALS", [&s] { s.OpenGoals(); },
        kAccent);
    MakeButton(
        scene, coins, names::CoinsBackButton, kBackButton, "", [&s] { s.BackToMenu(); }, kAccent, "home");
}

}  // namespace carpark::menukit
