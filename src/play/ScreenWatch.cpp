#include "play/ScreenWatch.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "play/PauseScript.h"

namespace carpark {

void ScreenWatch::Update() {
    const cp::Screen& screen = engine().screen();
    const bool upright = screen.portrait();
    if (turnPrompt && turnPrompt->enabled() != upright) turnPrompt->SetEnabled(upright);
    // A frozen game (paused already, a panel or the tutorial up) stays as it is.
    if (pause && (upright || !screen.inForeground) && engine().time().timeScale > 0.0f) pause->PauseOn();
}

}  // namespace carpark
