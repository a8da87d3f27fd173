/*
 * Runs the level-complete panel: stars, coins, the XP count-up and the rating prompt. Start
 * snapshots the player's totals; Update waits for the stored count of bays left to reach 0, then
 * freezes the game, rates the level and counts XP up frame by frame. When the count ends,
 * StoreTotals adds the level's XP to the snapshot, and OnDestroy does so if the scene goes first.
 * The flags rated_ and counted_ keep each payment to one per completion.
 */
#include "play/LevelPassed.h"

#include <string>

#include "core/ConfigKeys.h"
#include "core/Earnings.h"
#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Browser.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/PlayKit.h"
#include "play/Replay.h"

namespace carpark {

namespace {

constexpr int32_t kPromptAfter = 2;  // level starts before the rating prompt opens
// Start moves on only the values 0 and 1, so a stored 30 stays and never equals kPromptAfter.
constexpr int32_t kPromptNever = 30;

/// Coins for raising a stored rating to `stars`.
int32_t CoinsForStars(int stars) {
    switch (stars) {
        case 3: return 300;
        case 2: return 200;
        case 1: return 100;
        default: return 0;
    }
}

template <class T>
T* FindWidget(cp::Scene& scene, std::string_view name) {
    // The panel may start hidden; a widget below a hidden object is still the one to use.
    cp::GameObject* o = scene.Find(name);
    if (!o) o = scene.FindIncludingInactive(name);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

// Health counts for more than time: 60 health with 100 left gives 2 stars, and 101 left gives 3,
// while 59 health gets 1 star at best.
int LevelPassed::StarsFor(int32_t tleft, float health) {
    bool healthy = health >= 60.0f;
    bool quick = tleft > 100;
    if (healthy) return quick ? 3 : 2;
    return quick ? 1 : 0;
}

void LevelPassed::Start() {
    auto& p = prefs();
    if (p.GetInt(keys::Joyride) != 0) {
        ui::Enable(Menu, false);
        play::SetRunning(engine(), true);
        ui::Activate(Enjoy, false);
        inert_ = true;
        return;
    }
    ui::Activate(Enjoy, false);
    // Testing 1 before 0 moves the counter one step per start; the other way round, 0 would reach
    // 2 at once.
    if (p.GetInt(keys::AskEnjoy) == 1) p.SetInt(keys::AskEnjoy, 2);
    if (p.GetInt(keys::AskEnjoy) == 0) p.SetInt(keys::AskEnjoy, 1);
    // A missing key reads as 1, so an unset count is not taken for a finished level.
    Win = static_cast<float>(p.GetInt(keys::Parkleft, 1));

    // Widgets found by name replace the pointers already set; one that is not found leaves its
    // pointer as it was.
    if (auto* t = FindWidget<cp::Text>(scene(), "TotalXP")) Xptext = t;
    if (auto* t = FindWidget<cp::Text>(scene(), "TotalStars")) Starstext = t;
    if (auto* s = FindWidget<cp::Image>(scene(), "Star1")) Star1 = s;
    if (auto* s = FindWidget<cp::Image>(scene(), "Star2")) Star2 = s;
    if (auto* s = FindWidget<cp::Image>(scene(), "Star3")) Star3 = s;
    if (!Xptext || !Starstext || !Star1 || !Star2 || !Star3)
        log().ErrorOnce("LevelPassed.widgets", "LevelPassed: TotalXP, TotalStars or Star1..Star3 not found");

    // Taken before this level adds anything; StoreTotals works from these copies.
    TotalXP = p.GetInt(keys::TotalXP);
    TotalXPbar = p.GetFloat(keys::TotalXPbar);
    Level = p.GetInt(keys::PLevel);
    CurrentLevel = p.GetInt(keys::Level);
    p.SetInt(keys::Next, 0);
}

void LevelPassed::Update() {
    if (inert_) return;
    auto& p = prefs();
    if (p.GetInt(keys::Joyride) != 0) return;

    Win = static_cast<float>(p.GetInt(keys::Parkleft, 1));

    if (z == 1) {
        p.SetInt(keys::Level, CurrentLevel + 1);
        engine().scenes().LoadScene(scene().buildIndex());
        play::SetRunning(engine(), true);
        z = 0;
    }

    // NextLevel sets "Next" to 1, which keeps this block from freezing the game again while the
    // count of bays is still 0.
    if (Win == 0.0f && p.GetInt(keys::Next) == 0) {
        play::SetRunning(engine(), false);
        ui::Enable(Menu, true);
        if (p.GetInt(keys::AskEnjoy) == kPromptAfter) {
            ui::Activate(Enjoy, true);
            p.SetInt(keys::Enjoy, 2);
            p.SetInt(keys::AskEnjoy, 0);
        }
        // Runs on the first completed frame only, since Rate sets rated_. The XP is copied here so
        // OnDestroy can still store it after a replay has cleared the stored value.
        if (!rated_) {
            xpAtCompletion_ = p.GetInt(keys::CurrXP);
            barAtCompletion_ = p.GetFloat(keys::CurrXPbar);
            if (sting) sting->Play();
            Replays::Of(engine()).AttemptEnded();
        }
        Rate();

        ui::SetShown(Xptext, true);
        ui::SetShown(Starstext, true);
        char buf[32];
        ui::SetText(Xptext, play::PrefixedNumber(buf, "TOTAL XP : ", XP));

        // The shown XP climbs by one a frame and asks for the totals on reaching the level's XP.
        // Zero takes neither branch, so it stores nothing.
        int32_t curr = p.GetInt(keys::CurrXP);
        if (curr < 0) {
            XP = 0;
        } else if (curr >= 1) {
            if (XP < curr) ++XP;
            if (XP == curr) i = 1;
        }
    }

    if (i == 1) {
        StoreTotals(p.GetInt(keys::CurrXP), p.GetFloat(keys::CurrXPbar));
        i = 0;
    }

    if (Win > 0.0f) {
        ui::Enable(Menu, false);
        ui::SetShown(Xptext, false);
        ui::SetShown(Starstext, false);
    }
}

void LevelPassed::Rate() {
    auto& p = prefs();
    int stars = StarsFor(p.GetInt(keys::Tleft), p.GetFloat(keys::Health));
    ui::SetShown(Star1, stars >= 1);
    ui::SetShown(Star2, stars >= 2);
    ui::SetShown(Star3, stars >= 3);
    if (rated_) return;
    // The panel is re-applied every frame while it is open; the rating pays once.
    rated_ = true;
    if (stars == 0) return;

    const LevelInfo* level = FindLevel(CurrentLevel);
    bool improved = false;
    // Only a better rating is written, so replaying for fewer stars keeps the old one.
    if (level && p.GetInt(level->starKey) < stars) {
        p.SetInt(level->starKey, stars);
        improved = true;
    }
    int32_t award = 0;
    // A level with a fixed sum pays it for any rating of at least one star, improved or not.
    // Others pay the full sum of the new rating: going from 1 star to 3 pays 300, not the
    // difference.
    if (level && level->coinsEveryCompletion > 0) award = level->coinsEveryCompletion;
    else if (improved) award = CoinsForStars(stars);
    if (award > 0) AddCoins(p, award);
}

void LevelPassed::OnDestroy() {
    // Next level, replay (which clears "CurrXP" first), the menu or quitting during the count-up:
    // the XP was earned when the last bay was parked, so it is not lost with the animation.
    if (rated_ && !counted_ && xpAtCompletion_ >= 1) StoreTotals(xpAtCompletion_, barAtCompletion_);
}

void LevelPassed::StoreTotals(int32_t levelXp, float levelBar) {
    // The counter stays at "CurrXP", so this is asked for every frame after the count-up;
    // the totals and the level-up bonus belong to the completion, once.
    if (counted_) return;
    counted_ = true;
    auto& p = prefs();
    p.SetInt(keys::TotalXP, AddClamped(TotalXP, levelXp));
    float bar = levelBar + TotalXPbar;
    // A full bar gives one level and its bonus, and what is left over carries into the next level.
    if (bar >= kBarPerLevel) {
        p.SetInt(keys::PLevel, Level + 1);
        AddCoins(p, kLevelUpCoins);
        bar -= kBarPerLevel;
    }
    p.SetFloat(keys::TotalXPbar, bar);
}

void LevelPassed::NextLevel(int Sceneindex) {
    auto& p = prefs();
    // Set before the load so Update leaves the panel and the freeze alone; Start clears it again
    // for the next level.
    p.SetInt(keys::Next, 1);
    engine().scenes().LoadScene(Sceneindex);
    p.SetInt(keys::Level, CurrentLevel + 1);
    // The newer request replaces the first: the level scene reloads and sets up the new number.
    engine().scenes().LoadScene(scene().buildIndex());
    play::SetRunning(engine(), true);
}

void LevelPassed::MenuButton() {
    ui::Enable(Menu, false);
    ui::SetShown(Xptext, false);
    ui::SetShown(Starstext, false);
    play::SetRunning(engine(), true);
}

void LevelPassed::YesRate() {
    prefs().SetInt(keys::AskEnjoy, kPromptNever);
    ui::Activate(Enjoy, false);
    std::string url = config::Value(engine().config(), config::kStoreUrl);
    if (!engine().browser().OpenURL(url)) log().ErrorOnce("LevelPassed.store", "LevelPassed: store page not opened: " + url);
}

// Restarts the count from 0, so the prompt can return after two more level starts outside free
// roam.
void LevelPassed::NotYet() {
    prefs().SetInt(keys::AskEnjoy, 0);
    ui::Activate(Enjoy, false);
}

void LevelPassed::DontAsk() {
    prefs().SetInt(keys::AskEnjoy, kPromptNever);
    ui::Activate(Enjoy, false);
}

}  // namespace carpark
