#pragma once
#include "platform/engine/Math.h"

namespace cp {

/// Size of the reference canvas every UI layout is made in; it is scaled to the screen.
inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // canvas units, origin top left, y down
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

}  // namespace cp
