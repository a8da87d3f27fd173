#pragma once
// Helpers for building UI in scene builders: every widget gets a unique, readable object name so
// scripts can press it.
#include <functional>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/Palette.h"

namespace cp {
class Scene;
class GameObject;
}  // namespace cp

namespace carpark::uikit {

/// Keeps a button's label shown exactly while the button's image is: scripts hide a button by
/// disabling its image, and a label left floating would name a control that is not there.
/// Keeps a text shown exactly while an image is: panels and buttons are switched by their images,
/// and a caption or label must not stay on screen over a hidden one.
class LabelFollowsImage : public cp::Component {
public:
    cp::Image* image = nullptr;
    cp::Text* label = nullptr;
    void Start() override { LateUpdate(); }
    void LateUpdate() override {
        if (image && label) label->SetEnabled(image->enabled());
    }
};

struct Placement {
    cp::Vec2 position;      // offset from the anchor, canvas units
    cp::Vec2 size;
    cp::Vec2 anchor{0, 0};  // point of the parent rectangle, 0..1
    cp::Vec2 pivot{0, 0};   // point of the element placed at the anchor
};

/// A root object with a Canvas covering the reference canvas.
cp::GameObject& MakeCanvas(cp::Scene& scene, const std::string& name, int sortingOrder = 0, cp::GameObject* parent = nullptr);
/// A child UI object with a RectTransform and nothing else.
cp::GameObject& MakeNode(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at);
/// Makes `label` follow `image` (a LabelFollowsImage on the label's object).
LabelFollowsImage& FollowImage(cp::Text& label, cp::Image& image);
cp::Image& MakeImage(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                     cp::Color color, const std::string& icon = "panel");
cp::Text& MakeText(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                   const std::string& text, float fontSize = 36.0f, cp::Color color = cp::Color::White(),
                   cp::TextAlign align = cp::TextAlign::Center);
/// An image that takes presses, with an optional label as a child text named `name + "Label"`.
cp::Button& MakeButton(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                       const std::string& label, std::function<void()> onClick, cp::Color color = palette::kBlue,
                       const std::string& icon = "panel");
/// A hold button: `down` on press, `up` on release.
cp::Button& MakeHoldButton(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at,
                           const std::string& label, std::function<void()> down, std::function<void()> up,
                           cp::Color color = palette::kBlue, const std::string& icon = "panel");

}  // namespace carpark::uikit
