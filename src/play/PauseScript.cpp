/*
 * The button handlers of the pause panel: they switch the freeze of time and sound together with
 * the panel's images and play a click, which is left out when no click holder is set.
 */
#include "play/PauseScript.h"

#include "core/SoundHolders.h"
#include "play/PlayKit.h"

namespace carpark {

namespace {
void Click(Audio_Click* c) {
    if (c) PlayFromStart(c->Click);
}
}  // namespace

void PauseScript::PauseOn() {
    Click(click);
    play::SetRunning(engine(), false);
    ui::Enable(PauseBackground, true);
}

void PauseScript::PauseOff() {
    Click(click);
    play::SetRunning(engine(), true);
    ui::Enable(PauseBackground, false);
}

void PauseScript::Menu() {
    // Volume first, so the click is heard.
    play::SetRunning(engine(), true);
    Click(click);
    ui::Enable(PauseBackground, false);
}

}  // namespace carpark
