#include "menu/Settings.h"

#include "core/Keys.h"
#include "core/LoadScreen.h"
#include "core/SoundHolders.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

void Settings::Start() {
    if (auto* o = scene().Find("LoadText")) LoadText = o->GetComponent<cp::Text>();
    for (auto* c : LoadScreen)
        if (c) c->SetEnabled(false);
    time().timeScale = 1.0f;
    engine().audio().volume = 1.0f;
    prefs().SetInt(keys::Joyride, 0);
}

void Settings::PlayClick() {
    if (click && click->Click) click->Click->Play();
}

void Settings::LoadLevel(int SceneIndex) {
    PlayClick();
    StartRoutine("LoadAsynchronously", LoadAsynchronously(SceneIndex));
    for (auto* c : LoadScreen)
        if (c) c->SetEnabled(true);
}

cp::Routine Settings::LoadAsynchronously(int SceneIndex) {
    return RunLoadRoutine(engine(), SceneIndex, &LoadText, nullptr);
}

}  // namespace carpark
