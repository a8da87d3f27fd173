#include "play/LevelFailed.h"

#include "core/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"
#include "play/Replay.h"

namespace carpark {

void LevelFailed::Update() {
    auto& p = prefs();
    if (p.GetInt(keys::Joyride) != 0) return;
    int32_t lost = p.GetInt(keys::Lost);
    // The last bay parked in the frame the time ran out (or the car gave up): the level is
    // complete, and the completion panel is the only one.
    if (p.GetInt(keys::Parkleft, 1) == 0) lost = 0;
    if (lost == 0) {
        ui::Enable(Menu, false);
        stung_ = false;
    } else if (lost == 1) {
        play::SetRunning(engine(), false);
        ui::Enable(Menu, true);
        if (!stung_) {
            if (sting) sting->Play();
            Replays::Of(engine()).AttemptEnded();
        }
        stung_ = true;
    }
}

void LevelFailed::MenuButton() {
    ui::Enable(Menu, false);
    play::SetRunning(engine(), true);
}

}  // namespace carpark
