#pragma once
#include "platform/engine/Component.h"

namespace cp {
class Prefs;
class Text;
}  // namespace cp

namespace carpark {

class Settings;
struct LevelInfo;

/// The main page's PLAY button: one tap opens the next level the player has not yet rated three
/// stars, the first open one in level order, so a returning player goes straight back to driving.
/// Its caption names that level; with every open level at three stars it opens the career page.
class PlayNext : public cp::Component {
public:
    Settings* menu = nullptr;
    /// "STAGE 1  -  LEVEL 3" under the word PLAY.
    cp::Text* caption = nullptr;

    /// The first level, by level number, that is open and rated under three stars; null when
    /// there is none. Levels 8 and 9 share "L9Stars", so three stars on one counts for both.
    static const LevelInfo* Next(const cp::Prefs& p);

    /// Writes "Level" and "Joyride" = 0 as a level button would and loads the level's scene
    /// behind the loading screen; or opens the career page.
    void Play();
    void Start() override { Update(); }
    void Update() override;
};

}  // namespace carpark
