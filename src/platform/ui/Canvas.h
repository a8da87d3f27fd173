#pragma once
#include "platform/engine/Component.h"

namespace cp {

/// Root of a UI panel. Disabling the canvas hides (and makes untouchable) everything below it.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

/// True when a disabled canvas sits on the object or above it.
bool UnderDisabledCanvas(const GameObject& o);

}  // namespace cp
