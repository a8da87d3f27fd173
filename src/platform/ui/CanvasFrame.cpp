#include "platform/ui/CanvasFrame.h"

#include <algorithm>

namespace cp {

CanvasFrame CanvasFrame::Of(int widthPx, int heightPx, SafeInsets in) {
    const float w = static_cast<float>(std::max(widthPx, 1));
    const float h = static_cast<float>(std::max(heightPx, 1));
    // Insets that are negative or leave no room at all are a platform's mistake: keep a pixel.
    const float left = std::clamp(in.left, 0.0f, w - 1.0f);
    const float top = std::clamp(in.top, 0.0f, h - 1.0f);
    const float right = std::clamp(in.right, 0.0f, w - 1.0f - left);
    const float bottom = std::clamp(in.bottom, 0.0f, h - 1.0f - top);
    const float safeW = w - left - right, safeH = h - top - bottom;

    CanvasFrame f;
    f.scale = std::min(safeW / kCanvasWidth, safeH / kCanvasHeight);
    f.size = {w / f.scale, h / f.scale};
    f.safe = {left / f.scale, top / f.scale, safeW / f.scale, safeH / f.scale};
    return f;
}

}  // namespace cp
