#pragma once
// Pages and lamps are groups switched together: every panel or image of an array on or off, an
// object activated or not. Missing entries (a fault of the scene) are skipped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace carpark::ui {

inline void Show(const std::vector<cp::Canvas*>& panels, bool on) {
    for (auto* c : panels)
        if (c) c->SetEnabled(on);
}
inline void Enable(const std::vector<cp::Image*>& images, bool on) {
    for (auto* i : images)
        if (i) i->SetEnabled(on);
}
/// Shows or hides one widget (component enable, like an image).
inline void SetShown(cp::Graphic* g, bool on) {
    if (g) g->SetEnabled(on);
}
inline void Activate(cp::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
inline void Activate(const std::vector<cp::GameObject*>& objects, bool on) {
    for (auto* o : objects)
        if (o) o->SetActive(on);
}
/// Writes the text only when it differs, so an unchanged read-out costs a comparison.
inline void SetText(cp::Text* t, std::string_view v) {
    if (t && t->text != v) t->text.assign(v);
}
/// The text widget of the active object of that name, or null.
inline cp::Text* FindText(cp::Scene& scene, std::string_view name) {
    if (auto* o = scene.Find(name)) return o->GetComponent<cp::Text>();
    return nullptr;
}

}  // namespace carpark::ui
