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

namespace carpark {

namespace menukit {

cp::GameObject& MakePage(cp::Scene& scene, const std::string& name, int order, const std::string& title, bool startShown) {
    auto& page = MakeCanvas(scene, name, order);
    uikit::MakeBackdrop(scene, page, name + "Backdrop", kPageColor);
    // Below the top bar's buttons.
    if (!title.empty())
        MakeText(scene, page, name + "Title", Pin(uikit::kTop, {460, 170, 1000, 90}), title, 64, cp::Color::White()).bold =
            true;
    CanvasOf(page)->SetEnabled(startShown);
    return page;
}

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

}  // namespace menukit

namespace {

using namespace menukit;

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
    for (const char* name : {"GarageButton", names::BackToMenuButton})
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
