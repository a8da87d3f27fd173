#pragma once
#include <cstdint>

#include "platform/engine/Component.h"

namespace cp {
class Image;
class Text;
}  // namespace cp

namespace carpark {

/// The coins the level paid, counted up on the complete panel ("COINS +300") while the panel is
/// open: the rating's coins at once, the level-up bonus when the XP count-up reaches it.
class CoinsEarned : public cp::Component {
public:
    cp::Text* text = nullptr;
    /// Shown with this image (the panel's box).
    cp::Image* panel = nullptr;
    /// Frames the count takes to reach what was paid.
    static constexpr int32_t kCountFrames = 45;

    void Start() override;
    void Update() override;

private:
    int32_t atStart_ = 0;
    int32_t shown_ = 0;
};

}  // namespace carpark
