#pragma once
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class AudioSource;
class Image;
}  // namespace cp

namespace carpark {

/// The level-failed panel: shown, with the game frozen and silent, every frame while "Lost" is 1
/// and the level is not complete ("Parkleft" 0: a completion in the same frame wins). Inert in
/// free roam.
class LevelFailed : public cp::Component {
public:
    std::vector<cp::Image*> Menu;
    /// Played once as the panel opens for a loss (it plays through the freeze).
    cp::AudioSource* sting = nullptr;

    void Update() override;

    /// Hides the panel and restores time and sound. "Lost" stays set, so only a scene change
    /// really leaves the failed state.
    void MenuButton();

private:
    bool stung_ = false;  // the sting of this loss has played
};

}  // namespace carpark
