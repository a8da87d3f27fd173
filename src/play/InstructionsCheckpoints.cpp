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
    play::SetActive(InstructionsBlock, instructionLevel && p.GetInt(keys::Instructions) == 0);
}

void InstructionsCheckpoints::OK() { play::SetActive(InstructionsBlock, false); }

void InstructionsCheckpoints::DontShowAgain() {
    prefs().SetInt(keys::Instructions, 1);
    play::SetActive(InstructionsBlock, false);
}

}  // namespace carpark
