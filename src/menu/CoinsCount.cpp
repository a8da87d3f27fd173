#include "menu/CoinsCount.h"

#include <string>

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Ui.h"

namespace carpark {

void CoinsCount::Start() {
    if (auto* o = scene().Find("Coins")) Coins = o->GetComponent<cp::Text>();
}

void CoinsCount::FixedUpdate() {
    const int coins = prefs().GetInt(keys::Coins);
    if (!Coins) {
        log().ErrorOnce("CoinsCount.Coins", "CoinsCount: no text object named \"Coins\" in this scene");
        return;
    }
    Coins->text = std::to_string(coins);
    if (coins < 0) prefs().SetInt(keys::Coins, 0);
}

}  // namespace carpark
