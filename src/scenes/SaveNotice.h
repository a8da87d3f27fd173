#pragma once
// The player is told when progress is not being kept: a line at the top of the screen in the menu
// and in every level while the store runs in memory only or its writes fail.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace cp {
class Image;
class Scene;
class Text;
}  // namespace cp

namespace carpark {

/// Shows "Progress can't be saved: <reason>" while the store says why it is not saving, and hides
/// it as soon as writing works again. It takes no touches (play goes on under it) and places
/// itself at the top centre of the safe area, below any control a thumb would reach for there.
class SaveNotice : public cp::Component {
public:
    cp::Image* panel = nullptr;
    cp::Text* label = nullptr;
    static constexpr std::string_view kText = "Progress can't be saved: ";

    void Start() override;
    /// Reads the store's state (an atomic load unless it changed) and, while shown, keeps clear of
    /// the controls of the moment (panels open and close).
    void LateUpdate() override;
    bool shown() const;

private:
    void Sync(bool force);
    void Place();
    uint32_t version_ = 0;
};

/// The notice in its own canvas, drawn above every other, hidden until needed.
SaveNotice& BuildSaveNotice(cp::Scene& scene);

}  // namespace carpark
