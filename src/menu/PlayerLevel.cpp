/*
 * Copies the stored XP, level and bar progress to the menu on each physics step, and sends the XP
 * total to the leaderboard service at start and whenever the board is opened. Start finds the two
 * labels by object name and subscribes to the service's completion event. The subscription is held
 * in initToken_, where 0 means there is none; CldOnceInit and OnDestroy both release it, whichever
 * comes first.
 */
#include "menu/PlayerLevel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/Keys.h"
#include "menu/LeaderboardPanel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Leaderboard.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace carpark {

void PlayerLevel::Start() {
    if (auto* o = scene().Find("Xptext")) XPtext = o->GetComponent<cp::Text>();
    if (auto* o = scene().Find("Leveltext")) lvl = o->GetComponent<cp::Text>();
    auto& board = engine().leaderboard();
    // Subscribed before Initialise, so a completion reported during that call is not missed.
    initToken_ = board.SubscribeInitComplete([this] { CldOnceInit(); });
    board.Initialise(false, true, true);
    Submit();
}

void PlayerLevel::OnDestroy() {
    // The service may report after this menu is gone; never call into a dead component.
    if (initToken_ != 0) engine().leaderboard().UnsubscribeInitComplete(initToken_);
    initToken_ = 0;
}

void PlayerLevel::CldOnceInit() {
    if (initToken_ != 0) engine().leaderboard().UnsubscribeInitComplete(initToken_);
    initToken_ = 0;
    log().Info("Cloud services initialised.");
}

void PlayerLevel::Submit() { engine().leaderboard().SubmitScore(kLeaderboard, prefs().GetInt(keys::TotalXP)); }

void PlayerLevel::FixedUpdate() {
    auto& p = prefs();
    if (!XPtext || !lvl) {
        log().ErrorOnce("PlayerLevel.texts", "PlayerLevel: no text object named \"Xptext\" or \"Leveltext\"");
        return;
    }
    // Formatted on the stack and written only when it changes: this runs every physics step.
    char buf[32];
    auto put = [&](cp::Text& t, std::string_view prefix, int value, std::string_view suffix) {
        char* at = std::copy(prefix.begin(), prefix.end(), buf);
        // Keeps room for the suffix. An int takes at most 11 characters, so the longest result,
        // "LEVEL -2147483648", uses 17 of the 32 bytes.
        at = std::to_chars(at, buf + sizeof buf - suffix.size(), value).ptr;
        at = std::copy(suffix.begin(), suffix.end(), at);
        std::string_view shown(buf, static_cast<size_t>(at - buf));
        if (t.text != shown) t.text.assign(shown);
    };
    put(*XPtext, "", p.GetInt(keys::TotalXP), " XP");
    put(*lvl, "LEVEL ", p.GetInt(keys::PLevel), "");
    const float bar = p.GetFloat(keys::TotalXPbar);
    // std::clamp would let NaN through, so non-finite values become 0 first. A stored 125 fills
    // half the bar; 300 is cut to 250 and fills it.
    LVL = std::isfinite(bar) ? std::clamp(bar, 0.0f, MAX_LVL) : 0.0f;
    if (LVLBar) LVLBar->fillAmount = LVL / MAX_LVL;
}

void PlayerLevel::OpenLeaderB() {
    Submit();
    if (panel) panel->Open();
    else engine().leaderboard().Show(kLeaderboard);
}

}  // namespace carpark
