#include "play/JoyRide.h"

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

void JoyRide::Update() {
    bool tasks = prefs().GetInt(keys::Joyride) != 1;
    play::SetActive(Cars, tasks);
    play::SetActive(Spots, tasks);
    play::SetActive(Levels, tasks);
    play::SetActive(Failed, tasks);
    play::SetActive(Passed, tasks);
}

}  // namespace carpark
