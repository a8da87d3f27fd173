/*
 * Moves the game to another scene while showing how far the load has come. LoadLevel starts a
 * routine on the component; RunLoadRoutine then polls the load operation once a frame, after
 * calling back to show the panels that Start had hidden.
 */
#include "core/LoadScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace carpark {

std::string LoadPercentText(float progress) {
    // Progress 0.45 becomes 0.5 and reads "50%".
    float p = std::clamp(progress / 0.9f, 0.0f, 1.0f);
    return std::to_string(static_cast<long>(std::lround(p * 100.0f))) + "%";
}

cp::Routine RunLoadRoutine(cp::Engine& engine, int sceneIndex, cp::Text* const* loadText, std::function<void()> afterBegin) {
    auto op = engine.scenes().LoadSceneAsync(sceneIndex);
    if (!op) co_return;
    if (afterBegin) afterBegin();
    for (;;) {
        if (op->isDone) co_return;
        // The outer pointer is followed anew each frame, so a text assigned after the routine
        // began is still picked up.
        if (loadText && *loadText) (*loadText)->text = LoadPercentText(op->progress);
        co_await cp::NextFrame{};
    }
}

void LoadScreen::Start() {
    if (auto* o = scene().Find("LoadText")) LoadText = o->GetComponent<cp::Text>();
    for (auto* c : LoadScreenC)
        if (c) c->SetEnabled(false);
}

void LoadScreen::LoadLevel(int SceneIndex) {
    time().timeScale = 1.0f;
    engine().audio().volume = 1.0f;
    StartRoutine("LoadAsynchronously", LoadAsynchronously(SceneIndex));
}

cp::Routine LoadScreen::LoadAsynchronously(int SceneIndex) {
    return RunLoadRoutine(engine(), SceneIndex, &LoadText, [this] {
        for (auto* c : LoadScreenC)
            if (c) c->SetEnabled(true);
    });
}

}  // namespace carpark
