/*
 * Pays coins for reward videos and keeps the cool-down between them. A video's result goes through
 * HandleShowResult while the component lives, and straight to ApplyGiftResult once it is gone. The
 * store carries the state: the "Timer" routine lowers "Rad", and Update watches it.
 */
#include "menu/AdRewardManager.h"

#include "core/Earnings.h"
#include "core/Keys.h"
#include "menu/AdTimer.h"
#include "menu/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

AdRewardManager::AdRewardManager() : alive_(std::make_shared<bool>(true)) {}
AdRewardManager::~AdRewardManager() { *alive_ = false; }
void AdRewardManager::OnDestroy() { *alive_ = false; }

void AdRewardManager::Start() {
    if (prefs().GetInt(keys::RadDone) == 1) StartRoutine("Timer", RadCountdown(prefs()));
}

void AdRewardManager::Update() {
    if (prefs().GetFloat(keys::Rad) <= 0.0f) {
        StopRoutine("Timer");
        prefs().SetInt(keys::RadDone, 0);
    }
}

void AdRewardManager::ShowRewardedAd() {
    auto& ads = engine().ads();
    if (!ads.IsReady("rewardedVideo")) return;
    // The result may come after the component is destroyed, so the callback touches `this` only if
    // the flag can still be locked and reads true.
    std::weak_ptr<bool> alive = alive_;
    cp::Engine* eng = &engine();
    ads.Show("rewardedVideo", [this, alive, eng](cp::ShowResult r) {
        auto a = alive.lock();
        if (a && *a) HandleShowResult(r);
        else ApplyGiftResult(*eng, r, {});
    });
}

void AdRewardManager::HandleShowResult(cp::ShowResult result) {
    ApplyGiftResult(engine(), result, [this] { StartRoutine("Timer", RadCountdown(prefs())); });
}

void ApplyGiftResult(cp::Engine& engine, cp::ShowResult result, const std::function<void()>& startTimer) {
    if (!LogShowResult(engine.log(), result)) return;
    auto& p = engine.prefs();
    switch (p.GetInt(keys::RewAD)) {
        case 0:
            AddCoins(p, AdRewardManager::kCoinsPerVideo);
            p.SetInt(keys::RewAD, 1);
            break;
        case 1:
            AddCoins(p, AdRewardManager::kCoinsPerVideo);
            // Update clears "RadDone" whenever "Rad" is 0 or less, so the cool-down holds only if
            // both are stored.
            p.SetFloat(keys::Rad, AdRewardManager::kCooldownSeconds);
            if (startTimer) startTimer();
            p.SetInt(keys::RadDone, 1);
            p.SetInt(keys::RewAD, 0);
            break;
        default: break;
    }
}

}  // namespace carpark
