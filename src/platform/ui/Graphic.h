#pragma once
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace cp {

/// Something drawn in the UI that can also take touches.
class Graphic : public Component {
public:
    using Registry = Graphic;  // the UI draws and hit-tests them every frame
    Color color = Color::White();
    /// Takes touches while shown.
    bool raycastTarget = true;
    /// Shown: the component is enabled, its object active, and no canvas above it is disabled.
    bool shown() const;
};

}  // namespace cp
