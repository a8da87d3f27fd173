#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Rect.h"

namespace cp {

/// How the 1920 × 1080 reference canvas sits on a screen. One uniform scale is chosen so that the
/// whole reference fits inside the safe area (the smaller of the two ratios); the canvas then
/// covers the whole screen at that scale, so it is 1920 wide on a 4:3 tablet and 1080 high on a
/// 20:9 phone, and the safe area inside it is never smaller than the reference.
struct CanvasFrame {
    float scale = 1.0f;                            ///< screen pixels per canvas unit
    Vec2 size{kCanvasWidth, kCanvasHeight};        ///< the whole screen in canvas units
    Rect safe{0, 0, kCanvasWidth, kCanvasHeight};  ///< the safe area in canvas units

    static CanvasFrame Of(int widthPx, int heightPx, SafeInsets insetsPx = {});
    static CanvasFrame Of(const Screen& s) { return Of(s.width, s.height, s.safeArea); }

    Rect full() const { return {0, 0, size.x, size.y}; }
    /// A point in pixels with the origin at the top left, in canvas units.
    Vec2 ToCanvas(Vec2 pixels) const { return {pixels.x / scale, pixels.y / scale}; }
    /// A canvas rectangle in pixels, origin at the top left.
    Rect ToPixels(Rect r) const { return {r.x * scale, r.y * scale, r.w * scale, r.h * scale}; }
};

}  // namespace cp
