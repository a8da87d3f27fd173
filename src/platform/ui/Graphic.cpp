/*
 * Combines the component's own state with that of the canvases above it.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace cp {

bool Graphic::shown() const { return isActiveAndEnabled() && !UnderDisabledCanvas(gameObject()); }

}  // namespace cp
