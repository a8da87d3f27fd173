/*
 * Sets the source's volume from the stored "Song" value: 0 gives 0.25, 1 mutes, others leave it
 * unchanged.
 */
#include "menu/Audio_Background.h"

#include "core/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

void Audio_Background::Apply() {
    if (!sound) return;
    switch (prefs().GetInt(keys::Song)) {
        case 0: sound->volume = kMusicVolume; break;
        case 1: sound->volume = 0.0f; break;
        default: break;
    }
}

}  // namespace carpark
