/*
 * Switches the five task objects together each frame; any stored free-roam value other than 1
 * shows them.
 */
#include "play/JoyRide.h"

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

void JoyRide::Update() {
    bool tasks = prefs().GetInt(keys::Joyride) != 1;
    ui::Activate(Cars, tasks);
    ui::Activate(Spots, tasks);
    ui::Activate(Levels, tasks);
    ui::Activate(Failed, tasks);
    ui::Activate(Passed, tasks);
}

}  // namespace carpark
