#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace cp {

/// A pressable element. Click fires on release over the button; down and up bind hold buttons.
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick, onPointerDown, onPointerUp;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
};

}  // namespace cp
