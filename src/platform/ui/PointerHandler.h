#pragma once
#include "platform/engine/Math.h"

namespace cp {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position;  // canvas units
    Vec2 pressPosition;
};

/// Receives pointer events for the UI element of its object (or of a child).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Released over the same element it was pressed on.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
};

}  // namespace cp
