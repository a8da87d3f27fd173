#pragma once
#include "platform/engine/Component.h"

namespace carpark {

class Audio_Click;

/// The replay button: reloads the level from its start-up state, dropping this attempt's XP.
class RestartCurrentScene : public cp::Component {
public:
    Audio_Click* click = nullptr;

    void Start() override;
    void ReplayScene();
};

}  // namespace carpark
