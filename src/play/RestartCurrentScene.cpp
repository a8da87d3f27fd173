/*
 * Replays the level by reloading its own scene, with sound raised before the click so that it is
 * audible after a muted pause, and time running again for the new attempt.
 */
#include "play/RestartCurrentScene.h"

#include "core/Keys.h"
#include "core/SoundHolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

void RestartCurrentScene::Start() { play::SetRunning(engine(), true); }

void RestartCurrentScene::ReplayScene() {
    engine().audio().volume = 1.0f;
    if (click) PlayFromStart(click->Click);
    time().timeScale = 1.0f;
    // This attempt's XP is dropped.
    prefs().SetInt(keys::CurrXP, 0);
    engine().scenes().LoadScene(scene().buildIndex());
    time().timeScale = 1.0f;
}

}  // namespace carpark
