#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

namespace cp {

/// Immediate-mode on-screen buttons, drawn and hit every GUI pass.
class ImmediateGui {
public:
    /// Draws a button (rect in 1920 × 1080 units) and returns true in the frame it is pressed.
    bool Button(Rect r, std::string_view label);
    struct Item {
        Rect rect;
        std::string label;
    };
    const std::vector<Item>& items() const { return items_; }
    // ---- driven by the engine ----
    void BeginFrame(bool pressed, Vec2 canvasPos);

private:
    std::vector<Item> items_;
    bool pressed_ = false;
    Vec2 pos_{};
};

}  // namespace cp
