#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

namespace cp {

/// Placement of a UI element in the reference canvas: an anchor point in the parent's rectangle
/// (0..1 each way, (0,0) the top left), an offset from it and a size; `pivot` is the point of
/// the element that sits at the anchor.
class RectTransform : public Component {
public:
    Vec2 anchor{0, 0};
    Vec2 pivot{0, 0};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    /// Rotation about the pivot in degrees (the steering wheel turns).
    float rotation = 0.0f;
    /// Rectangle in canvas units for a canvas of the given width (height is always 1080).
    Rect WorldRect(float canvasWidth = kCanvasWidth) const;
};

}  // namespace cp
