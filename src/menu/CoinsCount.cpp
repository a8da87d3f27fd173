/*
 * Copies the stored coin balance into the text found at start, once per physics step, so code that
 * changes the balance does not have to notify the display.
 */
#include "menu/CoinsCount.h"

#include <charconv>
#include <string>
#include <string_view>

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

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
    // Formatted on the stack and written only when it changes: this runs every physics step.
    char buf[16];
    // A 32-bit int needs at most 11 characters, as in -2147483648, so the buffer is large enough
    // and the error result is not looked at.
    auto end = std::to_chars(buf, buf + sizeof buf, coins).ptr;
    std::string_view shown(buf, static_cast<size_t>(end - buf));
    if (Coins->text != shown) Coins->text.assign(shown);
    if (coins < 0) prefs().SetInt(keys::Coins, 0);
}

}  // namespace carpark
