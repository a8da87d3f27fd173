#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"

namespace cp {

Rect RectTransform::WorldRect(float canvasWidth) const {
    Rect parent{0, 0, canvasWidth, kCanvasHeight};
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) {
            parent = rt->WorldRect(canvasWidth);
            break;
        }
    return Rect{parent.x + anchor.x * parent.w + position.x - pivot.x * size.x,
                parent.y + anchor.y * parent.h + position.y - pivot.y * size.y, size.x, size.y};
}

}  // namespace cp
