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
    ui::Activate(InstructionsBlock, instructionLevel && p.GetInt(keys::Instructions) == 0);
}

void InstructionsCheckpoints::OK() { ui::Activate(InstructionsBlock, false); }

void InstructionsCheckpoints::DontShowAgain() {
    prefs().SetInt(keys::Instructions, 1);
    ui::Activate(InstructionsBlock, false);
}

}  // namespace carpark
