/*
 * Builds UI elements in layers: MakeNode gives an object its rectangle, MakeImage and MakeText add
 * something to draw, and the button helpers add presses on top of an image. Placements are in
 * canvas units, and Pin converts a rectangle drawn on the reference canvas into one. A button's
 * caption is a separate child, tied to the button's image by FollowImage so that both show and
 * hide together.
 */
#include "scenes/UiKit.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace carpark::uikit {

cp::GameObject& MakeCanvas(cp::Scene& scene, const std::string& name, int sortingOrder, cp::GameObject* parent) {
    cp::GameObject& o = scene.CreateObject(name, parent);
    o.AddComponent<cp::Canvas>().sortingOrder = sortingOrder;
    o.AddComponent<cp::RectTransform>().stretch = cp::Stretch::SafeArea;
    return o;
}

Placement Pin(cp::Vec2 to, cp::Rect r) {
    // Anchor and pivot are the same point, so the position is the gap between that point of the
    // canvas and the same point of the element. A 200 x 200 box at (1600, 800) pinned to the
    // bottom right gives (1600 + 200 - 1920, 800 + 200 - 1080) = (-120, -80).
    return {{r.x + to.x * (r.w - cp::kCanvasWidth), r.y + to.y * (r.h - cp::kCanvasHeight)}, {r.w, r.h}, to, to};
}

cp::GameObject& MakeNode(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at) {
    cp::GameObject& o = scene.CreateObject(name, &parent);
    auto& rt = o.AddComponent<cp::RectTransform>();
    rt.position = at.position;
    rt.size = at.size;
    rt.anchor = at.anchor;
    rt.pivot = at.pivot;
    return o;
}

cp::Image& MakeImage(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at, cp::Color color,
                     const std::string& icon) {
    cp::GameObject& o = MakeNode(scene, parent, name, at);
    auto& img = o.AddComponent<cp::Image>();
    img.color = color;
    img.icon = icon;
    return img;
}

cp::Image& MakeBackdrop(cp::Scene& scene, cp::GameObject& parent, const std::string& name, cp::Color color) {
    cp::Image& img = MakeImage(scene, parent, name, {{0, 0}, {cp::kCanvasWidth, cp::kCanvasHeight}}, color);
    // MakeNode gave the object a RectTransform, so the lookup finds one. The stretch has to change
    // from the default to reach past the safe area.
    img.gameObject().GetComponent<cp::RectTransform>()->stretch = cp::Stretch::Screen;
    // Rounded corners would let what lies behind show at the corners of the screen.
    img.cornerRadius = 0;
    return img;
}

cp::Text& MakeText(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                   const std::string& text, float fontSize, cp::Color color, cp::TextAlign align) {
    cp::GameObject& o = MakeNode(scene, parent, name, at);
    auto& t = o.AddComponent<cp::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    return t;
}

float FittingFontSize(const std::string& label, cp::Vec2 size, float preferred) {
    // Capitals of the UI font run about 0.7 of the font size wide; a word keeps a margin of a
    // tenth of the button each side.
    size_t characters = 0;
    // Counts UTF-8 characters and not bytes by skipping continuation bytes (binary 10xxxxxx), so
    // an accented letter stored in two bytes counts once.
    for (unsigned char c : label) characters += (c & 0xC0) != 0x80;
    float font = std::min(preferred, size.y * 0.45f);
    // Seven characters on a 200 x 100 button: the height allows 45, the preferred size 40, and the
    // width 160 / 4.9, about 32.7, which wins. An empty label skips this, as it would divide by
    // zero.
    if (characters > 0) font = std::min(font, size.x * 0.8f / (0.7f * static_cast<float>(characters)));
    return font;
}

LabelFollowsImage& FollowImage(cp::Graphic& label, cp::Image& image) {
    // Each call adds another follower, so one call per label is enough.
    auto& follow = label.gameObject().AddComponent<LabelFollowsImage>();
    follow.image = &image;
    follow.label = &label;
    return follow;
}

cp::Button& MakeButton(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                       const std::string& label, std::function<void()> onClick, cp::Color color, const std::string& icon) {
    cp::Image& img = MakeImage(scene, parent, name, at, color, icon);
    img.raised = true;
    auto& b = img.gameObject().AddComponent<cp::Button>();
    // An empty function is left out of the list, because calling one would throw.
    if (onClick) b.onClick.push_back(std::move(onClick));
    if (!label.empty()) {
        cp::Text& t =
            MakeText(scene, img.gameObject(), name + "Label", {{0, 0}, at.size}, label, FittingFontSize(label, at.size));
        FollowImage(t, img);
    }
    return b;
}

cp::Button& MakeHoldButton(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                           const std::string& label, std::function<void()> down, std::function<void()> up, cp::Color color,
                           const std::string& icon) {
    // No click handler is passed, so the work is done by the press and release handlers alone.
    cp::Button& b = MakeButton(scene, parent, name, at, label, nullptr, color, icon);
    if (down) b.onPointerDown.push_back(std::move(down));
    if (up) b.onPointerUp.push_back(std::move(up));
    return b;
}

}  // namespace carpark::uikit
