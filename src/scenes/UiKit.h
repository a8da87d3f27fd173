#pragma once
// Helpers for building UI in scene builders: every widget gets a unique, readable object name so
// scripts can press it.
#include <functional>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"
#include "scenes/Palette.h"

namespace cp {
class Scene;
class GameObject;
}  // namespace cp

namespace carpark::uikit {

/// Keeps a caption, label or icon shown exactly while an image is: panels and buttons are switched
/// by their images, and a label left floating would name a control that is not there.
class LabelFollowsImage : public cp::Component {
public:
    cp::Image* image = nullptr;
    cp::Graphic* label = nullptr;
    void Start() override { LateUpdate(); }
    void LateUpdate() override {
        if (image && label) label->SetEnabled(image->enabled());
    }
};

struct Placement {
    cp::Vec2 position;  // offset from the anchor, canvas units
    cp::Vec2 size;
    cp::Vec2 anchor{0, 0};  // point of the parent rectangle, 0..1
    cp::Vec2 pivot{0, 0};   // point of the element placed at the anchor
};

// The points of the safe area an element belongs to: controls to the corners a thumb rests on,
// panels to the centre.
inline constexpr cp::Vec2 kTopLeft{0, 0}, kTop{0.5f, 0}, kTopRight{1, 0}, kLeft{0, 0.5f}, kCentre{0.5f, 0.5f},
    kRight{1, 0.5f}, kBottomLeft{0, 1}, kBottom{0.5f, 1}, kBottomRight{1, 1};

/// An element drawn at `r` on the 1920 × 1080 reference, pinned to the point `to` of its canvas:
/// on the reference it sits exactly at `r`; on any other screen it keeps its distance to that
/// point (so a pedal stays in the bottom right corner of a 20:9 phone).
Placement Pin(cp::Vec2 to, cp::Rect r);

/// A root object with a Canvas covering the screen's safe area.
cp::GameObject& MakeCanvas(cp::Scene& scene, const std::string& name, int sortingOrder = 0,
                           cp::GameObject* parent = nullptr);
/// A child UI object with a RectTransform and nothing else.
cp::GameObject& MakeNode(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at);
/// Makes `label` (a text or an icon) follow `image` (a LabelFollowsImage on the label's object).
LabelFollowsImage& FollowImage(cp::Graphic& label, cp::Image& image);
/// The largest font up to `preferred` at which a one-line `label` fits a button `size` wide and high.
float FittingFontSize(const std::string& label, cp::Vec2 size, float preferred = 40.0f);
/// A full-screen image behind a page or panel (background, dim): it covers the whole screen,
/// past the safe area, and takes the touches meant for what it covers.
cp::Image& MakeBackdrop(cp::Scene& scene, cp::GameObject& parent, const std::string& name, cp::Color color);
cp::Image& MakeImage(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at, cp::Color color,
                     const std::string& icon = "panel");
cp::Text& MakeText(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                   const std::string& text, float fontSize = 36.0f, cp::Color color = cp::Color::White(),
                   cp::TextAlign align = cp::TextAlign::Center);
/// An image that takes presses, with an optional label as a child text named `name + "Label"`
/// (its font made small enough for the label to fit).
cp::Button& MakeButton(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                       const std::string& label, std::function<void()> onClick, cp::Color color = palette::kBlue,
                       const std::string& icon = "panel");
/// A hold button: `down` on press, `up` on release.
cp::Button& MakeHoldButton(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                           const std::string& label, std::function<void()> down, std::function<void()> up,
                           cp::Color color = palette::kBlue, const std::string& icon = "panel");

}  // namespace carpark::uikit
