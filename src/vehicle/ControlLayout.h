#pragma once
// Where the player has put the driving controls (the steering, the two pedals, D and R, START):
// each one where it was dragged and at the size it was given in the layout editor, kept in
// "ControlLayout". A control keeps its distance to the corner of the screen it is nearest, as the
// first-run layout does, so a layout made on one phone sits the same under the thumbs of another.
//
// The rules of the first-run layout hold for any layout: every control inside the safe area, no
// smaller side under `minSide`, `gap` clear of each other and of every other control of the
// screen (`minSide` for each part a finger presses). A layout that breaks one on the present screen (a stored one made on a wider phone, a
// text from another version) is not used there: the first-run layout is, and the stored one is
// kept for the screen it fits.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/Rect.h"

namespace cp {
class GameObject;
class RectTransform;
class Text;
}  // namespace cp

namespace carpark {

/// Two screens of the same size and safe area: a layout checked on one holds on the other.
bool SameScreen(const cp::CanvasFrame& a, const cp::CanvasFrame& b);

class ControlLayout : public cp::Component {
public:
    /// Where an item stands: its top left on the 1920 × 1080 reference, its size against the
    /// first-run one, and the corner of the safe area it keeps its distance to (0 left or top, 1
    /// right or bottom).
    struct Spot {
        float x = 0, y = 0, scale = 1;
        int cornerX = 0, cornerY = 1;
        bool operator==(const Spot&) const = default;
    };
    /// One part of an item (an image, its label): placed by the item, sized with it.
    struct Part {
        cp::RectTransform* rect = nullptr;
        /// A top part: its rectangle from the item's top left. A part under another part: its
        /// own placement in that part, scaled with the item.
        cp::Rect at;
        bool nested = false;
        cp::Text* text = nullptr;  ///< a label's font grows and shrinks with the item
        float fontSize = 0;
        bool touched = false;  ///< a finger presses it (not a lamp or a label): `minSide` holds for it
    };
    struct Item {
        std::string id;  ///< its name in the stored text ("wheel", "gas", ...)
        cp::Rect home;   ///< the first-run rectangle on the reference
        std::vector<Part> parts;
    };

    std::vector<Item> items;
    /// The smallest size an item may be given: its smallest pressed part `minSide` across.
    float MinScale(size_t item) const;
    /// An item made of objects as they stand on the reference screen: their labels and icons
    /// (the objects' children) become nested parts.
    static Item Gather(std::string id, const std::vector<cp::GameObject*>& objects);
    /// The screen's other controls, shown or not (a refill button appears mid-drive): none of the
    /// items may come near one.
    std::vector<cp::GameObject*> fixed;
    float minSide = 156.0f;  // canvas units: 9.4 mm on the smallest phone played on
    float maxScale = 1.6f;
    float gap = 36.0f;  // canvas units kept clear between two controls
    /// Reads the layout from the store at start; the editor's copy is handed its spots instead.
    bool fromStore = true;

    void Start() override;
    void Update() override;

    /// The first-run layout.
    std::vector<Spot> Home() const;
    /// The stored text as spots for `items`: an item missing or spoiled in the text stands home.
    std::vector<Spot> Parse(std::string_view text) const;
    std::string Format(const std::vector<Spot>& spots) const;

    /// The rectangle an item covers on a screen at a spot.
    cp::Rect RectOn(const cp::CanvasFrame& frame, size_t item, const Spot& s) const;
    /// The spot that puts an item at a rectangle of that screen (size from its width).
    Spot SpotFor(const cp::CanvasFrame& frame, size_t item, const cp::Rect& r) const;
    /// Why these spots break a rule on that screen; nothing when they keep them all.
    std::optional<std::string> Fault(const cp::CanvasFrame& frame, const std::vector<Spot>& spots) const;
    bool Fits(const cp::CanvasFrame& frame, const std::vector<Spot>& spots) const { return !Fault(frame, spots); }

    /// Puts every part where these spots say, on every screen (the parts keep to their corners).
    void Apply(const std::vector<Spot>& spots);
    /// The spots shown now.
    const std::vector<Spot>& spots() const { return spots_; }

private:
    std::vector<Spot> spots_;
    std::optional<cp::CanvasFrame> placedOn_;  // the screen the stored layout was last checked on
    void Choose(const cp::CanvasFrame& frame);
};

}  // namespace carpark
