#include "play/Tutorial.h"

#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

void Tutorial::Start() {
    cp::Engine& e = engine();
    const LevelInfo* level = FindLevel(prefs().GetInt(keys::Level));
    if (!level || !level->tutorial) {
        e.time().timeScale = 1.0f;
        time = 1;
        play::SetActive(TutorialSelf, false);
    } else {
        e.time().timeScale = 0.0f;
        play::SetActive(TutorialSelf, true);
    }
    play::SetImages(menu, true);
    play::SetImages(tutorial1, true);
    play::SetImages(tutorial2, false);
    play::SetImages(tutorial3, false);
    play::SetImages(tutorial4, false);
    play::SetImages(tutorial5, false);
    // Runs after every other start-up (execution order), so this is the last word on both.
    play::SetRunning(e, time == 1);
}

void Tutorial::Next1() {
    if (nxt != 0) return;
    play::SetImages(tutorial1, false);
    play::SetImages(tutorial2, true);
    nxt = 1;
}

void Tutorial::Next2() {
    if (nxt != 1) return;
    play::SetImages(tutorial2, false);
    play::SetImages(tutorial3, true);
    nxt = 2;
}

void Tutorial::Next3() {
    if (nxt != 2) return;
    play::SetImages(tutorial3, false);
    play::SetImages(tutorial4, true);
    nxt = 3;
}

void Tutorial::Next4() {
    if (nxt != 3) return;
    play::SetImages(tutorial4, false);
    play::SetImages(tutorial5, true);
    nxt = 0;
}

void Tutorial::STartOK() {
    time = 1;
    play::SetRunning(engine(), true);
    play::SetImages(tutorial5, false);
    play::SetImages(menu, false);
}

void Tutorial::Close() {
    time = 1;
    play::SetRunning(engine(), true);
    play::SetImages(menu, false);
    for (auto* page : {&tutorial1, &tutorial2, &tutorial3, &tutorial4, &tutorial5}) play::SetImages(*page, false);
}

}  // namespace carpark
