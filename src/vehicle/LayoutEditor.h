#pragma once
// The layout editor in settings: the driving screen shown as it is in a level, the player drags a
// control to move it, and pinches it or drags the SIZE slider to resize the chosen one. An edit
// that would break a rule of the layout (outside the safe area, under a thumb's size, too near
// another control) is not made: the control stops where it last fitted, so what is saved always
// fits this screen.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/PointerHandler.h"
#include "vehicle/ControlLayout.h"

namespace cp {
class Canvas;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace cp

namespace carpark {

class LayoutEditor : public cp::Component, public cp::PointerHandler {
public:
    ControlLayout* layout = nullptr;         // the preview's, not read from the store by itself
    std::vector<cp::Canvas*> canvases;       // shown while the editor is open
    cp::RectTransform* highlight = nullptr;  // a frame around the chosen control
    cp::Slider* size = nullptr;
    cp::Image* sizeFill = nullptr;  // how far along the slider's range the chosen size is
    cp::Text* message = nullptr;    // why the last edit stopped, or what to do
    std::vector<std::function<void()>> onOpen;

    void Open();
    void Close();
    /// Back to the first-run layout, saved.
    void Reset();
    bool open() const { return open_; }

    /// Moves an item so its rectangle's top left is `to`, or as near along one axis as fits;
    /// false when it could not move at all. Saved when it moved.
    bool MoveTo(size_t item, cp::Vec2 to);
    /// Gives an item a size, about its centre or, where that does not fit, kept to one corner.
    bool Resize(size_t item, float scale);
    size_t selected() const { return selected_; }
    void Select(size_t item);

    void OnPointerDown(const cp::PointerEvent& e) override;
    void OnDrag(const cp::PointerEvent& e) override;
    void OnPointerUp(const cp::PointerEvent& e) override;
    void Update() override;

private:
    bool open_ = false;
    size_t selected_ = 0;
    std::optional<int> finger_;  // the finger dragging a control
    cp::Vec2 grabOffset_;        // from the control's top left to where the finger took it
    cp::Vec2 held_;              // where the dragging finger is
    struct Pinch {
        int finger;
        cp::Vec2 at;
        float apart;  // the fingers' distance when the second came down
        float scale;  // the control's size then
    };
    std::optional<Pinch> pinch_;
    cp::CanvasFrame frame_;  // the screen the spots were last checked on
    bool settingSlider_ = false;

    cp::CanvasFrame Frame() const;
    cp::Rect RectOf(size_t item) const;
    bool TryRect(size_t item, const cp::Rect& r);
    void Load();
    void Save();
    void Show(const std::string& text);
    void SyncSlider();
};

}  // namespace carpark
