#pragma once
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace cp {
class Image;
class Text;
}  // namespace cp

namespace carpark {

/// Locked levels on the stage pages look locked before they are tapped: a padlock over the button
/// and the button and its number dimmed. A locked level still takes the tap, which says what it
/// needs (Settings' level operations). Follows the stored ratings every frame.
class LevelLocks : public cp::Component {
public:
    struct Level {
        int stage = 0, levelOfStage = 0;
        cp::Image* button = nullptr;
        cp::Text* label = nullptr;
        cp::Image* padlock = nullptr;
    };
    std::vector<Level> levels;

    void Start() override;
    void Update() override;

private:
    struct Look {
        cp::Color button, label;
    };
    std::vector<Look> open_;  // as built, per level
};

}  // namespace carpark
