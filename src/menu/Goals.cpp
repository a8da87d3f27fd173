/*
 * Sets each wired tick from its stored goal value every frame: 0 hides it, 1 shows it, and another
 * value leaves it unchanged.
 */
#include "menu/Goals.h"

#include "core/Keys.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

void Goals::Update() {
    cp::GameObject* ticks[8] = {tick1, tick2, tick3, tick4, tick5, tick6, tick7, tick8};
    for (size_t g = 0; g < 8; ++g) {
        if (!ticks[g]) continue;
        switch (prefs().GetInt(keys::Goal[g])) {
            case 0: ticks[g]->SetActive(false); break;
            case 1: ticks[g]->SetActive(true); break;
            default: break;
        }
    }
}

}  // namespace carpark
