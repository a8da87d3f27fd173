/*
 * Runs the main menu from the preference store: handlers write keys and switch canvases, and
 * Update reads the keys back each frame to set labels, images and render quality. Start has to
 * come first, as it looks up the labels and resets the state a level may have changed. A page that
 * covers the main page hides the free-coin offers and raises Banner, and RestoreOffers undoes this
 * on the way back. Level buttons store a level number and let the unlock rules decide whether the
 * start button works. Video results can arrive after the menu is destroyed, so alive_ decides how
 * they are handled.
 */
#include "menu/Settings.h"

#include "core/ConfigKeys.h"
#include "core/Earnings.h"
#include "core/Keys.h"
#include "core/Levels.h"
#include "core/LoadScreen.h"
#include "core/SoundHolders.h"
#include "core/UiGroups.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/services/Browser.h"

namespace carpark {

using ui::Activate;
using ui::Enable;
using ui::FindText;
using ui::SetText;
using ui::Show;

namespace {

constexpr std::string_view kPlacementRewarded = "rewardedVideo";
constexpr std::string_view kPlacementBanner = "videoBanner";

}  // namespace

// Both lists start at full size with null entries, so an index means the same offer or tab even
// before the scene fills it in. alive_ is shared so that ad callbacks can watch it from outside
// the menu.
Settings::Settings() : GetCoins(2, nullptr), MenuTabs(5, nullptr), alive_(std::make_shared<bool>(true)) {}

Settings::~Settings() { *alive_ = false; }

void Settings::OnDestroy() { *alive_ = false; }

void Settings::Start() {
    Activate(TouchSensor, false);
    TipNo = engine().random().Range(1, 12);
    Metricstext = FindText(scene(), "MetricsText");
    Infotext = FindText(scene(), "InfoText");
    Infotext2 = FindText(scene(), "InfoTextS2");
    Infotext3 = FindText(scene(), "InfoTextBigC");
    LoadText = FindText(scene(), "LoadText");
    QualityText = FindText(scene(), "Qtext");
    VibrationText = FindText(scene(), "Vtext");
    SensorsText = FindText(scene(), "SensorsText");
    Show(LoadScreen, false);
    time().timeScale = 1.0f;
    engine().audio().volume = 1.0f;
    prefs().SetInt(keys::Joyride, 0);
}

void Settings::PlayClick() {
    if (click) PlayFromStart(click->Click);
}

// A missing label is reported once per name, because Update asks for the same labels every frame,
// and the call then changes nothing. The text is assigned only when it differs, which avoids
// building a string on frames where nothing changed.
void Settings::SetText(cp::Text* t, std::string_view name, std::string_view value) {
    if (!t) {
        log().ErrorOnce(std::string("Settings.text.") + std::string(name),
                        "Settings: no text object named \"" + std::string(name) + "\" in the menu");
        return;
    }
    if (t->text != value) t->text = std::string(value);
}

void Settings::SetText(cp::Text* t, std::string_view name, std::string_view value, cp::Color color) {
    SetText(t, name, value);
    if (t) t->color = color;
}

// ---------------------------------------------------------------- per frame

std::vector<cp::Image*>* Settings::TipGroup(int tipNo) {
    switch (tipNo) {
        case 1: return &Tips1;
        case 2: return &Tips2;
        case 3: return &Tips3;
        case 4: return &Tips4;
        case 5: return &Tips5;
        // The sixth draw shows the twelfth group; `Tips6` is never shown.
        case 6: return &Tips12;
        case 7: return &Tips7;
        case 8: return &Tips8;
        case 9: return &Tips9;
        case 10: return &Tips10;
        case 11: return &Tips11;
        default: return nullptr;
    }
}

// Enables the chosen group on every frame but hides no other. This works because TipNo is drawn
// once, in Start; changing it later would leave two tips on screen.
void Settings::ShowTip() {
    if (auto* group = TipGroup(TipNo)) Enable(*group, true);
}

// Each goal has its own paid flag. If levels 1 to 5 have three stars, no flag is set and no other
// rule holds, AddCoins is called with 1000 and then 2000, and both flags become 1; on the next
// frame neither goal pays.
void Settings::CheckGoals() {
    auto& p = prefs();
    auto stars = [&](int k) { return p.GetInt(keys::LStars[static_cast<size_t>(k - 1)]); };
    auto allThree = [&](int upTo) {
        for (int k = 1; k <= upTo; ++k)
            if (stars(k) != 3) return false;
        return true;
    };
    const int parktimes = p.GetInt(keys::Parktimes);
    // All eight conditions are worked out while the table is filled, before the first payment. A
    // row's position is also its index in keys::Goal, so moving a row would tie it to another
    // goal's paid flag.
    struct GoalRule {
        bool reached;
        int coins;
    };
    // Evaluated in order within one frame: a later goal sees the balance the earlier ones raised.
    const GoalRule goals[8] = {
        {stars(1) == 3, 1000},   {allThree(5), 2000},      {allThree(9), 5000},
        {stars(9) == 3, 2000},   {stars(10) == 3, 5000},   {p.GetInt(keys::Fref) == 1, 500},
        {parktimes >= 100, 500}, {parktimes >= 500, 3000},
    };
    for (size_t g = 0; g < 8; ++g) {
        if (!goals[g].reached || p.GetInt(keys::Goal[g]) != 0) continue;
        AddCoins(p, goals[g].coins);
        p.SetInt(keys::Goal[g], 1);
    }
}

// A stored value that a switch has no case for leaves the matching label, images or quality as
// they stand. The cycling handlers, such as Steering and QualitySet, do not step such a value
// either, so it stays until something else writes the key.
void Settings::Update() {
    auto& p = prefs();
    // 1, 2: the free-coin offers, only on the uncovered main page.
    Activate(GetCoins.size() > 0 ? GetCoins[0] : nullptr, p.GetInt(keys::IgGet) == 0 && Banner == 0);
    Activate(GetCoins.size() > 1 ? GetCoins[1] : nullptr, Banner == 0 && p.GetInt(keys::Ad3500) == 0);
    // 3: the gift button follows the cool-down.
    switch (p.GetInt(keys::RadDone)) {
        case 1:
            Enable(Gift, false);
            Activate(FreeCoins, false);
            break;
        case 0:
            Enable(Gift, true);
            Activate(FreeCoins, true);
            break;
        default: break;
    }
    // 4
    CheckGoals();
    // 5
    ShowTip();
    // 6: the stored quality is applied again every frame.
    switch (p.GetInt(keys::Qlevel)) {
        case 0:
            engine().quality().SetQualityLevel(6);
            SetText(QualityText, "Qtext", "HIGH", cp::Color::Green());
            break;
        case 1:
            engine().quality().SetQualityLevel(4);
            SetText(QualityText, "Qtext", "MED", cp::Color::Yellow());
            break;
        case 2:
            engine().quality().SetQualityLevel(2);
            SetText(QualityText, "Qtext", "LOW", cp::Color::Red());
            break;
        default: break;
    }
    // 7
    switch (p.GetInt(keys::Vibration)) {
        case 0: SetText(VibrationText, "Vtext", "ON", cp::Color::Green()); break;
        case 1: SetText(VibrationText, "Vtext", "OFF", cp::Color::Red()); break;
        default: break;
    }
    switch (p.GetInt(keys::Sensors)) {
        case 0: SetText(SensorsText, "SensorsText", "ON", cp::Color::Green()); break;
        case 1: SetText(SensorsText, "SensorsText", "OFF", cp::Color::Red()); break;
        default: break;
    }
    // 8
    switch (p.GetInt(keys::Song)) {
        case 1: Enable(Music, true); break;
        case 0: Enable(Music, false); break;
        default: break;
    }
    // 9
    switch (p.GetInt(keys::Steeringmode)) {
        case 0:
            Enable(Steeringw, true);
            Enable(Arrows, false);
            Enable(Tilt, false);
            break;
        case 1:
            Enable(Arrows, true);
            Enable(Steeringw, false);
            Enable(Tilt, false);
            break;
        case 2:
            Enable(Tilt, true);
            Enable(Steeringw, false);
            Enable(Arrows, false);
            break;
        default: break;
    }
    // 10
    switch (p.GetInt(keys::Speedmeasure)) {
        case 0: SetText(Metricstext, "MetricsText", "KMH"); break;
        case 1: SetText(Metricstext, "MetricsText", "MPH"); break;
        default: break;
    }
    // 11
    const std::string_view rate = p.GetInt(keys::RateGet) == 0 ? kRateOffer : kRateDone;
    for (cp::Text* t : RateLabels)
        if (t && t->text != rate) t->text = std::string(rate);
}

// ---------------------------------------------------------------- pages

void Settings::OffersOff() {
    // Hides the offers at once. Callers also set Banner to 1, because otherwise the next Update
    // would turn an unclaimed offer back on.
    for (size_t i = 0; i < 2 && i < GetCoins.size(); ++i) Activate(GetCoins[i], false);
}

// Banner drops to 0 only if at least one offer is unclaimed. With IgGet at 1 and Ad3500 at 0, the
// follow offer is hidden, the video offer is shown and Banner becomes 0. With both claimed Banner
// keeps its value, which changes nothing for the offers, since Update's tests on the two flags
// already fail.
void Settings::RestoreOffers() {
    cp::GameObject* follow = GetCoins.size() > 0 ? GetCoins[0] : nullptr;
    cp::GameObject* video = GetCoins.size() > 1 ? GetCoins[1] : nullptr;
    if (prefs().GetInt(keys::IgGet) != 0) {
        Activate(follow, false);
    } else {
        Activate(follow, true);
        Banner = 0;
    }
    if (prefs().GetInt(keys::Ad3500) != 0) {
        Activate(video, false);
    } else {
        Activate(video, true);
        Banner = 0;
    }
}

void Settings::Tabs(bool on) {
    for (size_t i = 0; i < 5 && i < MenuTabs.size(); ++i) Activate(MenuTabs[i], on);
}

void Settings::JoyPlays(bool a, bool b, bool c) {
    Activate(JoyPlay, a);
    Activate(JoyPlay2, b);
    Activate(JoyPlay3, c);
}

void Settings::SettingsOn() {
    PlayClick();
    Activate(TouchSensor, false);
    Show(MenuBkg, true);
    Show(SettingsBkg, true);
    Show(Career, false);
    Show(Stage1, false);
    Show(Stage2, false);
    Show(Stage3, false);
    Enable(backButton, false);
    Show(Joyride, false);
    OffersOff();
    Tabs(false);
    Banner = 1;
    JoyPlays(false, false, false);
}

void Settings::SettingsOff() {
    PlayClick();
    Show(SettingsBkg, false);
    RestoreOffers();
    Tabs(true);
}

// Activates TouchSensor, which Start, SettingsOn, OpenCoins and BackToMenu switch off again. Menu
// and Background are hidden here and stay so until BackToMenu shows them.
void Settings::Garage() {
    PlayClick();
    Show(Menu, false);
    Show(Background, false);
    Enable(backButton, true);
    Enable(Gift, false);
    Show(Career, false);
    Show(Stage1, false);
    Show(Stage2, false);
    Show(Stage3, false);
    Activate(TouchSensor, true);
    OffersOff();
    Tabs(false);
    Banner = 1;
}

void Settings::OpenStats() {
    PlayClick();
    Show(Stats, true);
    Show(GoalsC, false);
    OffersOff();
    Banner = 1;
}

void Settings::OpenGoals() {
    Show(GoalsC, true);
    OffersOff();
    Banner = 1;
}

void Settings::OpenInfo() {
    PlayClick();
    Show(Info, true);
    OffersOff();
    Banner = 1;
}

void Settings::OpenCoins() {
    PlayClick();
    Activate(TouchSensor, false);
    Show(CoinsC, true);
    Show(MenuBkg, true);
    OffersOff();
    Tabs(false);
    Banner = 1;
}

// The open page is not tracked, so this hides each page in turn whichever one was showing. A newly
// added page has to be hidden here too.
void Settings::BackToMenu() {
    PlayClick();
    prefs().SetInt(keys::Joyride, 0);
    Activate(TouchSensor, false);
    RestoreOffers();
    Show(Background, true);
    Enable(backButton, false);
    Show(Menu, true);
    Show(SettingsBkg, false);
    Show(Stats, false);
    Show(GoalsC, false);
    Show(CoinsC, false);
    Show(Info, false);
    Enable(Gift, true);
    Show(Career, false);
    Show(Stage1, false);
    Show(Stage2, false);
    Show(Stage3, false);
    Show(Joyride, false);
    Tabs(true);
    JoyPlays(false, false, false);
}

// ---------------------------------------------------------------- settings

void Settings::Steering() {
    PlayClick();
    // Steps from wheel to arrows to tilt and back to the wheel, stored as 0, 1, 2, 0. Only the
    // store changes here; Update swaps the image groups on its next run.
    switch (prefs().GetInt(keys::Steeringmode)) {
        case 0: prefs().SetInt(keys::Steeringmode, 1); break;
        case 1: prefs().SetInt(keys::Steeringmode, 2); break;
        case 2: prefs().SetInt(keys::Steeringmode, 0); break;
        default: break;
    }
}

void Settings::Metrics() {
    PlayClick();
    switch (prefs().GetInt(keys::Speedmeasure)) {
        case 0: prefs().SetInt(keys::Speedmeasure, 1); break;
        case 1: prefs().SetInt(keys::Speedmeasure, 0); break;
        default: break;
    }
}

// Song holds 1 for silence, so switching off writes 1 and MusicOn writes 0. Each of the two acts
// only on the opposite state, so a repeated press just plays the click.
void Settings::MusicOff() {
    PlayClick();
    if (prefs().GetInt(keys::Song) == 0) prefs().SetInt(keys::Song, 1);
}

void Settings::MusicOn() {
    PlayClick();
    if (prefs().GetInt(keys::Song) == 1) prefs().SetInt(keys::Song, 0);
}

void Settings::QualitySet() {
    PlayClick();
    switch (prefs().GetInt(keys::Qlevel)) {
        case 0: prefs().SetInt(keys::Qlevel, 1); break;
        case 1: prefs().SetInt(keys::Qlevel, 2); break;
        case 2: prefs().SetInt(keys::Qlevel, 0); break;
        default: break;
    }
}

void Settings::VibrationSet() {
    PlayClick();
    switch (prefs().GetInt(keys::Vibration)) {
        case 0: prefs().SetInt(keys::Vibration, 1); break;
        case 1: prefs().SetInt(keys::Vibration, 0); break;
        default: break;
    }
}

// Unlike the other toggles this one ignores no value: anything but 0 becomes 0, so a stored 5
// turns into 0 and, on the next press, into 1.
void Settings::SensorsSet() {
    PlayClick();
    prefs().SetInt(keys::Sensors, prefs().GetInt(keys::Sensors) == 0 ? 1 : 0);
}

void Settings::OpenWeb(std::string_view configKey) {
    engine().browser().OpenURL(config::Value(engine().config(), configKey));
}

void Settings::FB() { OpenWeb(config::kFacebookUrl); }
void Settings::INSTA() { OpenWeb(config::kInstagramUrl); }
void Settings::PrivacyPolicy() { OpenWeb(config::kPrivacyUrl); }

// ---------------------------------------------------------------- offers

void Settings::FollowIGget() {
    // Setting IgGet retires this offer: Update tests the flag every frame and deactivates
    // GetCoins[0] once it is non-zero.
    OpenWeb(config::kInstagramUrl);
    prefs().SetInt(keys::IgGet, 1);
    AddCoins(prefs(), 3500);
    engine().ads().Show(kPlacementBanner);
}

// The page opens before the flag is tested, so later presses still reach it but return without
// coins or a banner.
void Settings::RateGet() {
    OpenWeb(config::kFacebookUrl);
    // Two buttons on two pages pay from one flag: the reward is once per player.
    if (prefs().GetInt(keys::RateGet) != 0) return;
    prefs().SetInt(keys::RateGet, 1);
    AddCoins(prefs(), 3500);
    engine().ads().Show(kPlacementBanner);
}

// Only Finished counts as watched. The return after the switch covers a value outside the three
// enumerators and treats it as not watched.
bool LogShowResult(cp::Log& log, cp::ShowResult result) {
    switch (result) {
        case cp::ShowResult::Failed: log.Error("The ad failed to be shown."); return false;
        case cp::ShowResult::Skipped: log.Info("The ad was skipped before reaching the end."); return false;
        case cp::ShowResult::Finished: log.Info("The ad was successfully shown."); return true;
    }
    return false;
}

// The claim is checked when the result arrives, not when the video starts: if two videos both
// finish, the second is logged but pays nothing.
void ApplyOneTimeOfferResult(cp::Engine& engine, cp::ShowResult result) {
    if (!LogShowResult(engine.log(), result)) return;
    auto& p = engine.prefs();
    if (p.GetInt(keys::Ad3500) != 0) return;
    AddCoins(p, 3500);
    p.SetInt(keys::Ad3500, 1);
}

void Settings::WatchAdGet() {
    auto& ads = engine().ads();
    if (!ads.IsReady(kPlacementRewarded)) return;
    // The callback holds the flag weakly, so it does not keep it alive, and takes the engine by
    // pointer because engine() cannot be called through a destroyed menu.
    std::weak_ptr<bool> alive = alive_;
    cp::Engine* eng = &engine();
    ads.Show(kPlacementRewarded, [this, alive, eng](cp::ShowResult r) {
        auto a = alive.lock();
        // A failed lock means the menu has been destroyed; a lock that yields false means
        // OnDestroy has run but the object still exists. The menu is used in neither case.
        if (a && *a) HandleADSResult(r);
        else ApplyOneTimeOfferResult(*eng, r);  // the player watched it: pay even if the menu is gone
    });
}

void Settings::HandleADSResult(cp::ShowResult result) { ApplyOneTimeOfferResult(engine(), result); }

// ---------------------------------------------------------------- level select

void Settings::OpenCareer() {
    PlayClick();
    prefs().SetInt(keys::Joyride, 0);
    Show(Career, true);
    Show(Stage1, false);
    Show(Stage2, false);
    Show(Stage3, false);
    Enable(Gift, false);
    OffersOff();
    Banner = 1;
}

void Settings::OpenStage1() {
    PlayClick();
    prefs().SetInt(keys::Joyride, 0);
    Show(Career, false);
    Show(Stage1, true);
    // The page opens with no level picked, so the start button stays off until a level button
    // finds its level open.
    Enable(StartButton, false);
    OffersOff();
    Banner = 1;
}

void Settings::OpenStage2() {
    PlayClick();
    prefs().SetInt(keys::Joyride, 0);
    Show(Career, false);
    Show(Stage2, true);
    Enable(StartButton2, false);
    OffersOff();
    Banner = 1;
}

void Settings::OpenStage3() {
    PlayClick();
    prefs().SetInt(keys::Joyride, 0);
    Show(Career, false);
    Banner = 1;
    OffersOff();
    Activate(StartButton3, false);
    Show(Stage3, true);
}

// Opening this page leaves the Joyride key alone; the three select handlers write the 1, and the
// career and stage pages put it back to 0.
void Settings::JoyrideMenu() {
    PlayClick();
    Show(Joyride, true);
    Enable(Gift, false);
    OffersOff();
    Banner = 1;
}

void Settings::JoyrideSelect1() {
    PlayClick();
    prefs().SetInt(keys::Joyride, 1);
    JoyPlays(true, false, false);
}

void Settings::JoyrideSelect2() {
    PlayClick();
    prefs().SetInt(keys::Joyride, 1);
    JoyPlays(false, true, false);
}

void Settings::JoyrideSelect3() {
    PlayClick();
    prefs().SetInt(keys::Joyride, 1);
    JoyPlays(false, false, true);
}

namespace {
constexpr std::string_view kImproveText = "IMPROVE YOUR PARKING SKILLS, EARN XP AND COINS!";
constexpr std::string_view kOneStarText = "SCORE AT LEAST A 1 STAR RATING AT THE PREVIOUS LEVEL.";
constexpr std::string_view kTwoStarText = "-SCORE AT LEAST A 2 STAR RATING AT THE PREVIOUS LEVEL.";
constexpr std::string_view kCheckpointsText = "-FOLLOW THE CHECKPOINTS!";

// Numbered(2, kOneStarText) gives "-2-SCORE AT LEAST A 1 STAR RATING AT THE PREVIOUS LEVEL.", so
// the text passed in must not bring its own dash.
std::string Numbered(int n, std::string_view text) { return "-" + std::to_string(n) + "-" + std::string(text); }
}  // namespace

void Settings::Stage1Level(bool open, std::string_view openText, std::string_view lockedText) {
    SetText(Infotext, "InfoText", open ? openText : lockedText);
    Enable(StartButton, open);
}

// StartButton3 is a single object and is activated, where stages 1 and 2 enable a list of images.
void Settings::Stage3Level(bool open, std::string_view lockedText) {
    Activate(StartButton3, open);
    SetText(Infotext3, "InfoTextBigC", open ? kCheckpointsText : lockedText);
}

bool Settings::AllStage1UpTo6AtLeast3(const cp::Prefs& p) {
    for (int k = 1; k <= 6; ++k)
        if (p.GetInt(StageLevel(1, k).starKey) < 3) return false;
    return true;
}

// The lookup comes first, so the level - 1 steps below start from a level that exists. In stage 1,
// level 4 needs one star on level 3, while levels 8 and 9 need three stars on each of levels 1 to
// 6. Stage 2 goes by TotalXP alone: 599 keeps it closed and 600 opens it.
bool Settings::LevelOpen(const cp::Prefs& p, int stage, int levelOfStage) {
    if (!FindStageLevel(stage, levelOfStage)) return false;
    switch (stage) {
        case 1:
            if (levelOfStage == 1) return true;
            if (levelOfStage >= 8) return AllStage1UpTo6AtLeast3(p);
            return p.GetInt(StageLevel(1, levelOfStage - 1).starKey) >= 1;
        case 2: return p.GetInt(keys::TotalXP) >= 600;
        case 3:
            // Stage 3 level k opens with two stars on level k - 1 ("L10Stars" for level 2).
            return levelOfStage == 1 || p.GetInt(StageLevel(3, levelOfStage - 1).starKey) >= 2;
        default: return false;
    }
}

void Settings::S1L1() {
    PlayClick();
    prefs().SetInt(keys::Level, StageLevel(1, 1).number);
    Stage1Level(true, "-1-INTRODUCTION LEVEL.", {});
}

// Serves levels 2 to 7. The picked level is stored even while it is locked; the text and the start
// button are what reflect the lock.
void Settings::Stage1Step(int n, std::string_view extra) {
    PlayClick();
    prefs().SetInt(keys::Level, StageLevel(1, n).number);
    const bool open = LevelOpen(prefs(), 1, n);
    // Both strings are temporaries passed as views. They last until this call ends, and SetText
    // copies the one it shows.
    Stage1Level(open, Numbered(n, std::string(kImproveText) + std::string(extra)), Numbered(n, kOneStarText));
}

void Settings::S1L2() { Stage1Step(2, ""); }
void Settings::S1L3() { Stage1Step(3, ""); }
void Settings::S1L4() { Stage1Step(4, ""); }
void Settings::S1L5() { Stage1Step(5, ""); }
void Settings::S1L6() { Stage1Step(6, ""); }
void Settings::S1L7() { Stage1Step(7, " DON'T MIND THE TRUCKS."); }

// Written out rather than sent through Stage1Step because both of its texts differ from the shared
// ones.
void Settings::S1L8() {
    PlayClick();
    prefs().SetInt(keys::Level, StageLevel(1, 8).number);
    Stage1Level(LevelOpen(prefs(), 1, 8), "-8-PARALLEL PARKING MADNESS!",
                "-8-SCORE A 3 STAR RATING AT EVERY LEVEL OF THE STAGE");
}

void Settings::S1L9() {
    PlayClick();
    prefs().SetInt(keys::Level, StageLevel(1, 9).number);
    Stage1Level(LevelOpen(prefs(), 1, 9), "-SHOW OFF YOUR PARKING SKILLS. GET LOTS OF XP AND COINS!",
                "-SCORE A 3 STAR RATING AT EVERY LEVEL OF THE STAGE");
}

void Settings::S2L1() {
    PlayClick();
    prefs().SetInt(keys::Level, StageLevel(2, 1).number);
    const bool open = LevelOpen(prefs(), 2, 1);
    SetText(Infotext2, "InfoTextS2",
            open ? "-FIND ALL PARKING SPACES AND COMPLETE THE LEVEL. GOOD LUCK!"
                 : "-YOU NEED AT LEAST 600XP TO UNLOCK THIS LEVEL.");
    Enable(StartButton2, open);
}

// Needs no unlock test: LevelOpen returns true for this level whatever the stars, so the text and
// button are set outright.
void Settings::S3L1() {
    PlayClick();
    SetText(Infotext3, "InfoTextBigC", kCheckpointsText);
    prefs().SetInt(keys::Level, StageLevel(3, 1).number);
    Activate(StartButton3, true);
}

// Serves levels 2 to 7. For k = 3, LevelOpen asks for two stars on level 2 of this stage; with one
// star StartButton3 stays off and kTwoStarText is shown.
void Settings::Stage3Step(int k) {
    PlayClick();
    prefs().SetInt(keys::Level, StageLevel(3, k).number);
    Stage3Level(LevelOpen(prefs(), 3, k), kTwoStarText);
}

void Settings::S3L2() { Stage3Step(2); }
void Settings::S3L3() { Stage3Step(3); }
void Settings::S3L4() { Stage3Step(4); }
void Settings::S3L5() { Stage3Step(5); }
void Settings::S3L6() { Stage3Step(6); }
void Settings::S3L7() { Stage3Step(7); }

// ---------------------------------------------------------------- loader

void Settings::LoadLevel(int SceneIndex) {
    PlayClick();
    StartRoutine("LoadAsynchronously", LoadAsynchronously(SceneIndex));
    Show(LoadScreen, true);
}

// Passes the address of the LoadText member rather than its value, so this component has to
// outlive the routine's use of it.
cp::Routine Settings::LoadAsynchronously(int SceneIndex) { return RunLoadRoutine(engine(), SceneIndex, &LoadText, nullptr); }

}  // namespace carpark
