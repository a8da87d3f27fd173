#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/services/Ads.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cp {
class Prefs;
}

namespace carpark {

class Audio_Click;

/// The main-menu controller: pages and tabs, the five settings, the tip, the free-coin offers,
/// goal rewards, level selection, the one-time video offer and the loader.
///
/// Every frame it re-applies the stored state (offers, gift, goals, tip, quality, vibration,
/// music, steering, units, in that order); buttons only write the store and switch pages.
class Settings : public cp::Component {
public:
    Settings();
    ~Settings() override;

    // ---- pages (canvases, shown by enabling every element) ----
    std::vector<cp::Canvas*> SettingsBkg, MenuBkg, Background, Menu, Stats, Info;
    std::vector<cp::Canvas*> Career, Stage1, Stage2, Stage3;
    std::vector<cp::Canvas*> LoadScreen;
    std::vector<cp::Canvas*> Joyride, GoalsC, CoinsC;

    // ---- objects (activated / deactivated) ----
    cp::GameObject* JoyPlay = nullptr;
    cp::GameObject* JoyPlay2 = nullptr;
    cp::GameObject* JoyPlay3 = nullptr;
    /// The gift (rewarded-ad) button.
    cp::GameObject* FreeCoins = nullptr;
    /// The garage's touch area: active only while the garage is open.
    cp::GameObject* TouchSensor = nullptr;
    /// [0] follow-for-coins offer, [1] watch-a-video-for-coins offer.
    std::vector<cp::GameObject*> GetCoins;
    /// The five tabs of the main page; always handled as exactly five.
    std::vector<cp::GameObject*> MenuTabs;
    cp::GameObject* StartButton3 = nullptr;

    Audio_Click* click = nullptr;

    // ---- images (enabled / disabled) ----
    std::vector<cp::Image*> Steeringw, Arrows, Tilt;
    /// Shown while the music is off.
    std::vector<cp::Image*> Music;
    std::vector<cp::Image*> backButton;
    std::vector<cp::Image*> Gift;
    std::vector<cp::Image*> Tips1, Tips2, Tips3, Tips4, Tips5, Tips6, Tips7, Tips8, Tips9, Tips10, Tips11, Tips12;
    std::vector<cp::Image*> StartButton, StartButton2;

    // ---- texts, found by object name at start ----
    cp::Text* Metricstext = nullptr;    ///< "MetricsText"
    cp::Text* Infotext = nullptr;       ///< "InfoText"
    cp::Text* Infotext2 = nullptr;      ///< "InfoTextS2"
    cp::Text* Infotext3 = nullptr;      ///< "InfoTextBigC"
    cp::Text* LoadText = nullptr;       ///< "LoadText"
    cp::Text* QualityText = nullptr;    ///< "Qtext"
    cp::Text* VibrationText = nullptr;  ///< "Vtext"
    cp::Text* SensorsText = nullptr;    ///< "SensorsText"
    /// Labels of the rate buttons: they offer the reward only while it is still to be had.
    std::vector<cp::Text*> RateLabels;
    static constexpr std::string_view kRateOffer = "RATE US  +3500";
    static constexpr std::string_view kRateDone = "RATE US";

    /// Tip shown this visit, 1..11 (6 shows `Tips12`).
    int TipNo = 0;
    /// 1 while a page covering the main page is open; the free-coin offers show only at 0.
    int Banner = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- pages and settings ----
    void SettingsOn();
    void SettingsOff();
    void Garage();
    void OpenStats();
    void OpenGoals();
    void OpenInfo();
    void OpenCoins();
    void BackToMenu();
    void Steering();
    void Metrics();
    void MusicOff();
    void MusicOn();
    void QualitySet();
    void VibrationSet();
    /// The parking sensors on or off.
    void SensorsSet();
    void FB();
    void INSTA();
    void PrivacyPolicy();

    // ---- level select ----
    void OpenCareer();
    void OpenStage1();
    void OpenStage2();
    void OpenStage3();
    void JoyrideMenu();
    void JoyrideSelect1();
    void JoyrideSelect2();
    void JoyrideSelect3();
    /// Whether level `levelOfStage` of `stage` is open for the player whose store this is: the
    /// unlock rules every level operation applies (and the stage pages' padlocks show).
    static bool LevelOpen(const cp::Prefs& p, int stage, int levelOfStage);
    void S1L1();
    void S1L2();
    void S1L3();
    void S1L4();
    void S1L5();
    void S1L6();
    void S1L7();
    void S1L8();
    void S1L9();
    void S2L1();
    void S3L1();
    void S3L2();
    void S3L3();
    void S3L4();
    void S3L5();
    void S3L6();
    void S3L7();

    // ---- offers ----
    void FollowIGget();
    /// Opens the studio's page; the first press of a player ("RateGet" still 0) also pays 3500
    /// and shows the banner.
    void RateGet();
    /// The one-time 3500-coin video.
    void WatchAdGet();
    void HandleADSResult(cp::ShowResult result);

    // ---- loader ----
    /// Plays the click, starts the load routine, then shows the loading panels. It leaves time
    /// scale and volume alone: the menu set both to 1 when it started.
    void LoadLevel(int SceneIndex);
    cp::Routine LoadAsynchronously(int SceneIndex);

private:
    void PlayClick();
    void OffersOff();
    void RestoreOffers();
    void Tabs(bool on);
    void JoyPlays(bool a, bool b, bool c);
    void CheckGoals();
    void ShowTip();
    void SetText(cp::Text* t, std::string_view name, std::string_view value);
    void SetText(cp::Text* t, std::string_view name, std::string_view value, cp::Color color);
    void Stage1Level(bool open, std::string_view openText, std::string_view lockedText);
    void Stage3Level(bool open, std::string_view lockedText);
    void Stage1Step(int n, std::string_view extra);
    void Stage3Step(int k);
    static bool AllStage1UpTo6AtLeast3(const cp::Prefs& p);
    void OpenWeb(std::string_view configKey);
    std::vector<cp::Image*>* TipGroup(int tipNo);

    // Cleared when this menu dies, so a video result that arrives later does not reach it.
    std::shared_ptr<bool> alive_;
};

/// The one-time offer's result, for when the menu that asked is gone: pays and logs the same.
void ApplyOneTimeOfferResult(cp::Engine& engine, cp::ShowResult result);
/// The three log lines of a video result; true when the video was watched to the end.
bool LogShowResult(cp::Log& log, cp::ShowResult result);

}  // namespace carpark
