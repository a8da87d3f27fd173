#include "menu/AdTimer.h"

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"

namespace carpark {

cp::Routine RadCountdown(cp::Prefs& prefs) {
    for (;;) {
        co_await cp::WaitForSeconds{1.0f};
        prefs.SetFloat(keys::Rad, prefs.GetFloat(keys::Rad) - 1.0f);
    }
}

void AdTimer::Start() {
    if (prefs().GetInt(keys::RadDone) == 1) StartRoutine("Timer", RadCountdown(prefs()));
    else StopRoutine("Timer");
    // Only exactly 0.0 stops it here; below 0 it keeps counting until the scene ends.
    if (prefs().GetFloat(keys::Rad) == 0.0f) StopRoutine("Timer");
}

}  // namespace carpark
