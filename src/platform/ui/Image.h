#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace cp {

enum class FillMethod { None, Horizontal, Vertical, Radial };

/// A UI image: a plain or rounded panel, or one of the icons the front end draws in code.
class Image : public Graphic {
public:
    /// Icon the front end draws ("panel", "round", "star", "coin", "pedal", "brake", "wheel",
    /// "arrow-left", "arrow-right", "lamp", "fuel", "horn", "beam", "indicator-left", ...; "fade-down"
    /// and "fade-up": a shade from the colour at the top or bottom edge to nothing).
    std::string icon = "panel";
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1
    float cornerRadius = 12.0f;
    /// A button's look: its face over a darker lip, casting a soft shadow (panel-shaped images).
    bool raised = false;
    /// Fingers, keys or scripts holding it down now (the UI counts them): drawn pressed in, so a
    /// thumb on a pedal or a button sees it took the touch.
    int held = 0;
};

}  // namespace cp
