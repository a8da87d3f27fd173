#include "platform/ui/Button.h"

namespace cp {

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    auto handlers = onPointerDown;  // a handler may change the list (scene switch)
    for (auto& f : handlers) f();
}
void Button::OnPointerUp(const PointerEvent&) {
    if (!interactable) return;
    auto handlers = onPointerUp;
    for (auto& f : handlers) f();
}
void Button::OnPointerClick(const PointerEvent&) {
    if (!interactable) return;
    auto handlers = onClick;
    for (auto& f : handlers) f();
}

}  // namespace cp
