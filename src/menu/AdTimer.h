#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace cp {
class Prefs;
}

namespace carpark {

/// The gift-ad cool-down: once a second of game time, "Rad" := "Rad" - 1.0. It never ends by
/// itself; its owner stops it by the name "Timer", or the scene ends.
cp::Routine RadCountdown(cp::Prefs& prefs);

/// Carries the gift-ad cool-down on in scenes other than the menu. It never clears "RadDone"
/// itself: the next menu visit does that.
class AdTimer : public cp::Component {
public:
    void Start() override;
};

}  // namespace carpark
