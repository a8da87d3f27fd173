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
    play::SetImages(PauseBackground, true);
}

void PauseScript::PauseOff() {
    Click(click);
    play::SetRunning(engine(), true);
    play::SetImages(PauseBackground, false);
}

void PauseScript::Menu() {
    // Volume first, so the click is heard.
    play::SetRunning(engine(), true);
    Click(click);
    play::SetImages(PauseBackground, false);
}

}  // namespace carpark
