/*
 * Colours each level's button and number and sets its padlock by asking Settings::LevelOpen every
 * frame. Start saves the colours as built, and Update dims from those copies, because dimming the
 * current colour would darken it further each frame.
 */
#include "menu/LevelLocks.h"

#include "menu/Settings.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace carpark {

namespace {
// Alpha is kept, so a locked level gets darker but not more transparent.
cp::Color Dimmed(cp::Color c) { return {c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, c.a}; }
}  // namespace

void LevelLocks::Start() {
    open_.clear();
    for (const Level& l : levels)
        open_.push_back({l.button ? l.button->color : cp::Color{}, l.label ? l.label->color : cp::Color{}});
    Update();
}

void LevelLocks::Update() {
    for (size_t i = 0; i < levels.size() && i < open_.size(); ++i) {
        const Level& l = levels[i];
        const bool open = Settings::LevelOpen(prefs(), l.stage, l.levelOfStage);
        if (l.button) l.button->color = open ? open_[i].button : Dimmed(open_[i].button);
        if (l.label) l.label->color = open ? open_[i].label : Dimmed(open_[i].label);
        if (l.padlock && l.padlock->enabled() == open) l.padlock->SetEnabled(!open);
    }
}

}  // namespace carpark
