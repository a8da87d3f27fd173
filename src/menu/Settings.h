#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Ui.h"

namespace carpark {

class Audio_Click;

/// The main-menu controller. This part holds the menu's loader: the loading screen and the
/// routine that opens the scene a start button carries.
class Settings : public cp::Component {
public:
    // ---- loader ----
    std::vector<cp::Canvas*> LoadScreen;
    cp::Text* LoadText = nullptr;
    Audio_Click* click = nullptr;

    void Start() override;

    /// Plays the click, starts the load routine, then shows the loading panels. It leaves time
    /// scale and volume alone: the menu set both to 1 when it started.
    void LoadLevel(int SceneIndex);
    cp::Routine LoadAsynchronously(int SceneIndex);

private:
    void PlayClick();
};

}  // namespace carpark
