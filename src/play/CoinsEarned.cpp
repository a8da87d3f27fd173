/*
 * Counts up the coins gained since Start while the panel's image is enabled, and starts again from
 * 0 when it closes. With 300 gained the step is 300 / 45 = 6 a frame, so 50 frames.
 */
#include "play/CoinsEarned.h"

#include <algorithm>

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "play/PlayKit.h"

namespace carpark {

void CoinsEarned::Start() {
    atStart_ = prefs().GetInt(keys::Coins);
    Update();
}

void CoinsEarned::Update() {
    const bool open = panel && panel->enabled();
    ui::SetShown(text, open);
    if (!open) {
        shown_ = 0;
        return;
    }
    const int32_t earned = std::max(prefs().GetInt(keys::Coins) - atStart_, 0);
    // Counted per frame: the panel freezes the game's time.
    shown_ = std::min(earned, shown_ + std::max(earned / kCountFrames, 1));
    char buf[32];
    ui::SetText(text, play::PrefixedNumber(buf, "COINS +", shown_));
}

}  // namespace carpark
