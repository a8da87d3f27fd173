#include "play/InstructionsCheckpoints.h"

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

void InstructionsCheckpoints::Start() {
    auto& p = prefs();
    bool firstCityLevel = p.GetInt(keys::Joyride) == 0 && p.GetInt(keys::Level) == 10;
    play::SetActive(InstructionsBlock, firstCityLevel && p.GetInt(keys::Instructions) == 0);
}

void InstructionsCheckpoints::OK() { play::SetActive(InstructionsBlock, false); }

void InstructionsCheckpoints::DontShowAgain() {
    prefs().SetInt(keys::Instructions, 1);
    play::SetActive(InstructionsBlock, false);
}

}  // namespace carpark
