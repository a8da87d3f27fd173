#pragma once
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class Image;
}

namespace carpark {

class Audio_Click;

/// The pause panel: freezes and silences the game while shown.
class PauseScript : public cp::Component {
public:
    std::vector<cp::Image*> PauseBackground;
    Audio_Click* click = nullptr;

    void PauseOn();
    /// Resumes at time scale 1 and volume 1, whatever they were before the pause.
    void PauseOff();
    /// Unfreezes and hides the panel; the menu button's scene loader does the leaving.
    void Menu();
};

}  // namespace carpark
