/*
 * Picks the level to offer next, shows it as a caption and opens it on request. Play and Update
 * both ask Next, so the button and its caption follow the same rule.
 */
#include "menu/PlayNext.h"

#include <string>

#include "core/Keys.h"
#include "core/Levels.h"
#include "menu/Settings.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"

namespace carpark {

// Takes the first open level in table order with fewer than 3 stars, so a level rated 2 comes
// before a later one not yet played. Null means no open level is left to improve.
const LevelInfo* PlayNext::Next(const cp::Prefs& p) {
    for (const LevelInfo& l : kLevels)
        if (Settings::LevelOpen(p, l.stage, l.levelOfStage) && p.GetInt(l.starKey) < 3) return &l;
    return nullptr;
}

void PlayNext::Play() {
    if (!menu) {
        log().ErrorOnce("PlayNext.menu", "PlayNext: no menu to open the level with");
        return;
    }
    const LevelInfo* l = Next(prefs());
    if (!l) {
        menu->OpenCareer();
        return;
    }
    // Stored before LoadLevel, so both values are in place when the scene loads.
    prefs().SetInt(keys::Level, l->number);
    prefs().SetInt(keys::Joyride, 0);
    menu->LoadLevel(l->scene);
}

void PlayNext::Update() {
    if (!caption) return;
    const LevelInfo* l = Next(prefs());
    std::string text = l ? "STAGE " + std::to_string(l->stage) + "  -  LEVEL " + std::to_string(l->levelOfStage)
                         : std::string("EVERY LEVEL AT THREE STARS");
    if (caption->text != text) caption->text = std::move(text);
}

}  // namespace carpark
