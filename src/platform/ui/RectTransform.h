#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/Rect.h"

namespace cp {

/// What an element's rectangle is measured against.
enum class Stretch {
    None,      ///< anchored: `anchor`, `pivot`, `position` and `size` in the parent's rectangle
    Parent,    ///< exactly the parent's rectangle
    SafeArea,  ///< the screen's safe area (a canvas: its controls stay clear of notches)
    Screen,    ///< the whole screen, safe area or not (backgrounds and dims)
};

/// Placement of a UI element: an anchor point in the parent's rectangle (0..1 each way, (0,0)
/// the top left), an offset from it and a size, in canvas units; `pivot` is the point of the
/// element that sits at the anchor. An element without a parent rectangle is placed in the safe
/// area. Stretched elements ignore the four.
class RectTransform : public Component {
public:
    Vec2 anchor{0, 0};
    Vec2 pivot{0, 0};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    Stretch stretch = Stretch::None;
    /// Anchored, but as wide as the parent (a band across the screen); `size.x` is ignored.
    bool fullWidth = false;
    /// Rotation about the pivot in degrees (the steering wheel turns).
    float rotation = 0.0f;
    /// Rectangle in canvas units on a screen of that frame (default: the 1920 × 1080 reference).
    Rect WorldRect(const CanvasFrame& frame = {}) const;
};

}  // namespace cp
