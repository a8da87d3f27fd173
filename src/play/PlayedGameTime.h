#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace cp {
class Text;
}

namespace carpark {

/// Adds the scaled frame time to the lifetime play time "Ingametime" and shows it as hours and
/// minutes; the hours wrap every 24.
class PlayedGameTime : public cp::Component {
public:
    cp::Text* GameTimeText = nullptr;
    /// Seconds of play so far.
    float gametime = 0.0f;

    void Update() override;

    /// "PLAY TIME : hhh:mm" for a number of seconds.
    static std::string Format(float seconds);
};

}  // namespace carpark
