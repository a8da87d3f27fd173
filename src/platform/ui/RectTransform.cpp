/*
 * Works out a rectangle by recursing to the nearest ancestor that has one, falling back to the
 * safe area.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"

namespace cp {

Rect RectTransform::WorldRect(const CanvasFrame& frame) const {
    if (stretch == Stretch::Screen) return frame.full();
    if (stretch == Stretch::SafeArea) return frame.safe;
    Rect parent = frame.safe;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) {
            parent = rt->WorldRect(frame);
            break;
        }
    if (stretch == Stretch::Parent) return parent;
    const float w = fullWidth ? parent.w : size.x;
    // With parent.x 0, parent.w 1920, anchor.x and pivot.x 0.5, position.x 0 and w 100, x is 960 -
    // 50 = 910.
    return Rect{parent.x + anchor.x * parent.w + position.x - pivot.x * w,
                parent.y + anchor.y * parent.h + position.y - pivot.y * size.y, w, size.y};
}

}  // namespace cp
