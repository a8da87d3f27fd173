#include "scenes/SaveNotice.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Palette.h"
#include "scenes/UiKit.h"

namespace carpark {

namespace {

constexpr float kHeight = 60.0f;                       // canvas units
constexpr float kFontSizes[] = {30.0f, 27.0f, 24.0f};  // the first that fits the room
constexpr float kMargin = 14.0f;                       // from the top of the safe area, and from a control
constexpr float kCharWidth = 0.47f;                    // of the font size: the label font's mean advance
constexpr float kPadding = 36.0f;                      // each side of the label
constexpr int kSortingOrder = 10000;                   // above every panel

/// Something on screen the notice must not hide: a control a finger may press, or a read-out (the
/// countdown, the stars). Backgrounds, dims and the camera's drag area span much of the screen
/// and are not such things.
bool InTheWay(const cp::Graphic& g, const cp::CanvasFrame& frame, cp::Rect& rect) {
    const auto* rt = g.gameObject().GetComponent<cp::RectTransform>();
    if (!rt) return false;
    rect = rt->WorldRect(frame);
    return rect.w * rect.h < 0.25f * frame.safe.w * frame.safe.h;
}

}  // namespace

void SaveNotice::Start() { Sync(true); }

void SaveNotice::LateUpdate() { Sync(false); }

bool SaveNotice::shown() const { return panel && panel->enabled(); }

void SaveNotice::Sync(bool force) {
    const uint32_t v = prefs().saveStateVersion();
    if (force || v != version_) {
        version_ = v;
        const std::string problem = prefs().saveProblem();
        if (panel) panel->SetEnabled(!problem.empty());
        if (label) {
            label->SetEnabled(!problem.empty());
            label->text = problem.empty() ? std::string() : std::string(kText) + problem;
        }
    }
    if (shown()) Place();
}

void SaveNotice::Place() {
    auto* rt = panel->gameObject().GetComponent<cp::RectTransform>();
    auto* lt = label ? label->gameObject().GetComponent<cp::RectTransform>() : nullptr;
    if (!rt || !lt) return;
    auto& ui = scene().System<cp::UiSystem>();
    // Canvas coordinates; the notice itself is placed from the top of the safe area.
    const cp::CanvasFrame frame = ui.frame();
    const cp::Rect safe = frame.safe;
    const float canvasWidth = safe.w, centre = safe.x + safe.w * 0.5f;
    const size_t chars = label->text.size();
    auto widthAt = [&](float font) {
        return std::min(canvasWidth - 2.0f * kMargin, kCharWidth * font * static_cast<float>(chars) + 2.0f * kPadding);
    };
    auto place = [&](float y, float font) {
        rt->anchor = lt->anchor = {0.5f, 0.0f};
        rt->pivot = lt->pivot = {0.5f, 0.0f};
        rt->size = lt->size = {widthAt(font), kHeight};
        rt->position = {0.0f, y - safe.y};
        lt->position = {0.0f, 0.0f};
        label->fontSize = font;
    };

    std::vector<cp::Rect> inTheWay;
    cp::Rect r;
    for (cp::Graphic* g : ui.DrawList())
        if (g != panel && g != label && InTheWay(*g, frame, r)) inTheWay.push_back(r);
    // Down from the top of the safe area, through the gaps between what is there, to the middle
    // of the screen (a thumb's controls are in the lower half). In each band the notice may be as
    // wide as the room either side of the centre, and its text a little smaller to fit.
    for (float y = safe.y + kMargin; y + kHeight <= safe.y + safe.h * 0.5f;) {
        float half = centre - safe.x - kMargin, next = safe.y + safe.h;
        bool blocked = false;
        for (const cp::Rect& c : inTheWay) {
            if (c.y >= y + kHeight || c.y + c.h <= y) continue;
            next = std::min(next, c.y + c.h + kMargin);
            if (c.x + c.w <= centre) half = std::min(half, centre - (c.x + c.w) - kMargin);
            else if (c.x >= centre) half = std::min(half, c.x - centre - kMargin);
            else blocked = true;
        }
        if (!blocked)
            for (float font : kFontSizes)
                if (widthAt(font) <= 2.0f * half) return place(y, font);
        if (next <= y) break;
        y = next;
    }
    // No room up there: a panel is open over the game, and what lies under it takes no touches.
    place(safe.y + kMargin, kFontSizes[std::size(kFontSizes) - 1]);
}

SaveNotice& BuildSaveNotice(cp::Scene& scene) {
    cp::GameObject& canvas = uikit::MakeCanvas(scene, "SaveNoticeCanvas", kSortingOrder);
    cp::Image& panel =
        uikit::MakeImage(scene, canvas, "SaveNotice", {{0, kMargin}, {800, kHeight}, {0.5f, 0}, {0.5f, 0}}, palette::kPanel);
    panel.raycastTarget = false;
    cp::Text& label = uikit::MakeText(scene, panel.gameObject(), "SaveNoticeText", {{0, 0}, {800, kHeight}}, "",
                                      kFontSizes[0], palette::kStar);
    label.raycastTarget = false;
    panel.SetEnabled(false);
    label.SetEnabled(false);
    auto& notice = canvas.AddComponent<SaveNotice>();
    notice.panel = &panel;
    notice.label = &label;
    return notice;
}

}  // namespace carpark
