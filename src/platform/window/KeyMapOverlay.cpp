#include "platform/window/KeyMapOverlay.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/gl/UiPainter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"
#include "platform/window/KeyButtons.h"

namespace cp {

bool DrawKeyMapOverlay(gl::UiPainter& painter, Scene& scene, std::string_view panelName, std::span<const KeyHelp> lines) {
    // Held upright the game shows only its "turn your phone" screen.
    if (painter.canvasHeight() > painter.canvasWidth()) return false;
    GameObject* panel = scene.Find(panelName);
    if (!panel) return false;
    // The panel may be a bare node whose pictures are switched on and off below it.
    bool shown = false;
    for (Graphic* g : panel->GetComponentsInChildren<Graphic>())
        if (g->shown()) shown = true;
    if (!shown) return false;
    const float rowH = 40.0f, width = 560.0f;
    const float height = 90.0f + rowH * static_cast<float>(lines.size());
    // Along the right edge, clear of a centred pause panel.
    Rect box{painter.canvasWidth() - width - 30.0f, (painter.canvasHeight() - height) * 0.5f, width, height};
    painter.RoundRect(box, 24, {0.05f, 0.07f, 0.1f, 0.86f});
    painter.RoundRect(box, 24, {1, 1, 1, 0.25f}, 3);
    painter.DrawText({box.x, box.y + 12, box.w, 56}, "Keyboard", 40, Color::White(), TextAlign::Center, true);
    float y = box.y + 76;
    for (const auto& l : lines) {
        painter.RoundRect({box.x + 24, y + 4, 200, rowH - 8}, 8, {1, 1, 1, 0.14f});
        painter.DrawText({box.x + 24, y, 200, rowH}, l.keys, 26, {1.0f, 0.86f, 0.3f, 1}, TextAlign::Center, true);
        painter.DrawText({box.x + 246, y, box.w - 266, rowH}, l.action, 28, Color::White(), TextAlign::Left, false);
        y += rowH;
    }
    return true;
}

}  // namespace cp
