/*
 * Leads the player through picture pages while the game stands still. Start decides from the level
 * table whether the overlay is needed, the Next methods swap one page for the following one with
 * nxt as their gate, and STartOK or Close hides the overlay and sets the game running.
 */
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
        // Read again at the end of Start, where 1 lets the game run and 0 keeps it stopped.
        time = 1;
        ui::Activate(TutorialSelf, false);
    } else {
        e.time().timeScale = 0.0f;
        ui::Activate(TutorialSelf, true);
    }
    ui::Enable(menu, true);
    ui::Enable(tutorial1, true);
    ui::Enable(tutorial2, false);
    ui::Enable(tutorial3, false);
    ui::Enable(tutorial4, false);
    ui::Enable(tutorial5, false);
    // Runs after every other start-up (execution order), so this is the last word on both.
    play::SetRunning(e, time == 1);
}

void Tutorial::Next1() {
    // A double press finds nxt already at 1 and does nothing.
    if (nxt != 0) return;
    ui::Enable(tutorial1, false);
    ui::Enable(tutorial2, true);
    nxt = 1;
}

void Tutorial::Next2() {
    if (nxt != 1) return;
    ui::Enable(tutorial2, false);
    ui::Enable(tutorial3, true);
    nxt = 2;
}

void Tutorial::Next3() {
    if (nxt != 2) return;
    ui::Enable(tutorial3, false);
    ui::Enable(tutorial4, true);
    nxt = 3;
}

void Tutorial::Next4() {
    if (nxt != 3) return;
    ui::Enable(tutorial4, false);
    ui::Enable(tutorial5, true);
    nxt = 0;
}

void Tutorial::STartOK() {
    time = 1;
    play::SetRunning(engine(), true);
    ui::Enable(tutorial5, false);
    ui::Enable(menu, false);
}

void Tutorial::Close() {
    time = 1;
    play::SetRunning(engine(), true);
    ui::Enable(menu, false);
    // Close does not look at nxt, so it switches off all five pages whichever one is up.
    for (auto* page : {&tutorial1, &tutorial2, &tutorial3, &tutorial4, &tutorial5}) ui::Enable(*page, false);
}

}  // namespace carpark
