/*
 * Shows the instruction panel at the start of a level that has instructions and freezes the game
 * until a button closes it. Free roam or a stored "don't show" choice skips both.
 */
#include "play/InstructionsCheckpoints.h"

#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

void InstructionsCheckpoints::Start() {
    auto& p = prefs();
    const LevelInfo* level = FindLevel(p.GetInt(keys::Level));
    bool instructionLevel = p.GetInt(keys::Joyride) == 0 && level && level->instructions;
    const bool shown = instructionLevel && p.GetInt(keys::Instructions) == 0;
    ui::Activate(InstructionsBlock, shown);
    if (shown) play::SetRunning(engine(), false);
}

void InstructionsCheckpoints::OK() {
    ui::Activate(InstructionsBlock, false);
    play::SetRunning(engine(), true);
}

void InstructionsCheckpoints::DontShowAgain() {
    // Stored before OK closes the panel and sets the game running.
    prefs().SetInt(keys::Instructions, 1);
    OK();
}

}  // namespace carpark
