#include "play/Parkingspot.h"

#include "core/Keys.h"
#include "core/Levels.h"
#include "core/SoundHolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Animator.h"
#include "play/B1.h"
#include "play/B2.h"
#include "play/B3.h"
#include "play/B4.h"
#include "play/PlayKit.h"

namespace carpark {

void Parkingspot::Start() {
    auto& p = prefs();
    p.SetInt(keys::CurrXP, 0);
    p.SetFloat(keys::CurrXPbar, 0.0f);
    ui::Activate(Arrow, true);
    p.SetInt(keys::NextP, 0);
    // A pause or an end-of-level screen of the previous scene may have left both at 0.
    play::SetRunning(engine(), true);
    if (anim) anim->SetEnabled(true);

    int32_t level = p.GetInt(keys::Level);
    const LevelInfo* info = FindLevel(level);
    if (info && info->kind == LevelKind::AllBays)
        p.SetInt(keys::Parkleft, static_cast<int32_t>(scene().FindGameObjectsWithTag("Parkingspot").size()));
    // A route level ends at its one final bay, whatever else the scene holds.
    if (level >= kFirstRouteLevel && p.GetInt(keys::Joyride) == 0) p.SetInt(keys::Parkleft, 1);
}

bool Parkingspot::CheckParking() const {
    if (!b1 || !b2 || !b3 || !b4) {
        if (!faultLogged_) {
            faultLogged_ = true;
            log().Error("Parkingspot " + gameObject().name() + ": a corner sensor is missing");
        }
        return false;
    }
    return b1->ParkOk == 1 && b2->ParkOk == 1 && b3->ParkOk == 1 && b4->ParkOk == 1;
}

void Parkingspot::FixedUpdate() {
    if (Parked == 0 && CheckParking()) Complete();
    if (getXp == 1) {
        auto& p = prefs();
        p.SetInt(keys::CurrXP, p.GetInt(keys::CurrXP) + kXpPerBay);
        p.SetFloat(keys::CurrXPbar, p.GetFloat(keys::CurrXPbar) + static_cast<float>(kXpPerBay));
        p.SetInt(keys::NextP, p.GetInt(keys::NextP) + 1);
        getXp = 0;
    }
}

void Parkingspot::Complete() {
    // The look of the bay is decoration: a missing piece is logged, but the bay still counts.
    if (!Arrow || !Cube || !anim || !coin)
        log().Error("Parkingspot " + gameObject().name() + ": arrow, marker, gate or coin sound missing");
    ui::Activate(Arrow, false);
    if (coin) PlayFromStart(coin->coin);
    ui::Activate(Cube, false);
    if (anim) {
        anim->SetEnabled(true);
        // Toggled, not set: a gate configured open closes.
        anim->SetBool("open", !anim->GetBool("open"));
    }
    Parked = 1;
    getXp = 1;
    auto& p = prefs();
    // No floor: more completions than counted leave it below 0, and the level never completes.
    p.SetInt(keys::Parkleft, p.GetInt(keys::Parkleft) - 1);
    p.SetInt(keys::Parktimes, p.GetInt(keys::Parktimes) + 1);
}

}  // namespace carpark
