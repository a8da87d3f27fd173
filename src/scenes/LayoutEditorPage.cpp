#include "scenes/LayoutEditorPage.h"

#include "core/Keys.h"
#include "core/UiNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/DrivingScreen.h"
#include "scenes/HudPlaces.h"
#include "scenes/Palette.h"
#include "scenes/UiKit.h"
#include "vehicle/ControlLayout.h"
#include "vehicle/LayoutEditor.h"

namespace carpark {

namespace {

using uikit::Pin;

constexpr int kOrder = 40;  // over every menu page and the top bar
constexpr cp::Color kRoad{0.22f, 0.24f, 0.26f, 1.0f};

/// The level's own buttons, drawn where the level draws them: the controls keep clear of them.
void BuildLevelButtons(cp::Scene& scene, cp::GameObject& canvas, ControlLayout& layout) {
    struct Shown {
        const char* name;
        const uikit::Placement* at;
        const char* caption;
        const char* icon;
    };
    for (const Shown& s : {Shown{"PauseButtonShown", &places::kPause, "", "pause"},
                           Shown{"ResetButtonShown", &places::kReset, "RESET", "panel"},
                           Shown{"CameraButtonShown", &places::kCamera, "VIEW", "panel"}}) {
        cp::Image& img = uikit::MakeImage(scene, canvas, s.name, *s.at, palette::kGrey, "panel");
        img.raycastTarget = false;
        if (*s.caption)
            uikit::MakeText(scene, img.gameObject(), std::string(s.name) + "Label", {{0, 0}, s.at->size}, s.caption, 36.0f);
        else
            uikit::MakeImage(scene, img.gameObject(), std::string(s.name) + "Icon", {{36, 36}, {60, 60}}, cp::Color::White(),
                             s.icon)
                .raycastTarget = false;
        layout.fixed.push_back(&img.gameObject());
    }
}

/// The driving controls, lit as with the engine running, placed by the editor alone.
DrivingScreen BuildPreview(cp::Scene& scene) {
    DrivingScreen ds = BuildDrivingScreen(scene, std::span<CarUserControl* const>{});
    ds.canvas->GetComponent<cp::Canvas>()->sortingOrder = kOrder + 1;
    ControlLayout& layout = *ds.layout;
    layout.fromStore = false;
    // The garage has a refill button of that name; the menu looks its own up by name.
    ds.refillButton->SetName("LayoutRefillShown");
    for (cp::GameObject* o : {ds.gasPedal, ds.driveButton, ds.reverseButton})
        if (auto* img = o->GetComponent<cp::Image>()) img->SetEnabled(true);
    return ds;
}

}  // namespace

LayoutEditor& BuildLayoutEditor(cp::Scene& scene) {
    auto& back = uikit::MakeCanvas(scene, "LayoutEditorCanvas", kOrder);
    uikit::MakeBackdrop(scene, back, "LayoutEditorBackdrop", kRoad);
    const DrivingScreen ds = BuildPreview(scene);
    ControlLayout& layout = *ds.layout;
    BuildLevelButtons(scene, back, layout);

    // The tools between the thumbs' corners, clear of every control of the first-run layout on
    // every screen shape; a control may not be dragged under them.
    auto& tools = uikit::MakeCanvas(scene, "LayoutEditorTools", kOrder + 2);
    // Over the whole screen and under the tools: a press anywhere takes the nearest control.
    cp::Image& grab = uikit::MakeBackdrop(scene, tools, "LayoutGrabArea", cp::Color::Clear());
    auto& editor = grab.gameObject().AddComponent<LayoutEditor>();
    editor.layout = &layout;
    cp::Image& frame = uikit::MakeImage(scene, tools, "LayoutHighlight", {{0, 0}, {10, 10}}, {1.0f, 0.82f, 0.1f, 0.35f});
    frame.raycastTarget = false;
    editor.highlight = frame.gameObject().GetComponent<cp::RectTransform>();

    editor.message =
        &uikit::MakeText(scene, tools, "LayoutMessage", Pin(uikit::kTop, {360, 158, 1200, 56}), "", 32.0f, palette::kStar);
    uikit::MakeText(scene, tools, "LayoutSizeLabel", Pin(uikit::kCentre, {560, 218, 800, 50}), "SIZE", 36.0f).bold = true;
    cp::Image& track =
        uikit::MakeImage(scene, tools, "LayoutSizeSlider", Pin(uikit::kCentre, {560, 272, 800, 132}), palette::kCard);
    editor.size = &track.gameObject().AddComponent<cp::Slider>();
    cp::Image& fill = uikit::MakeImage(scene, track.gameObject(), "LayoutSizeFill", {{12, 12}, {776, 108}}, palette::kBlue);
    fill.fillMethod = cp::FillMethod::Horizontal;
    fill.raycastTarget = false;
    editor.sizeFill = &fill;

    // The wheel or the arrows, as the steering setting stands when the editor opens.
    cp::Scene* sc = &scene;
    editor.onOpen.push_back([sc, ds] {
        const int mode = sc->engine().prefs().GetInt(keys::Steeringmode);
        ds.steeringWheel->SetActive(mode == 0);
        ds.arrowLeft->SetActive(mode == 1);
        ds.arrowRight->SetActive(mode == 1);
    });

    LayoutEditor* e = &editor;
    cp::Button& reset = uikit::MakeButton(
        scene, tools, "LayoutResetButton", Pin(uikit::kCentre, {560, 440, 300, 132}), "DEFAULT", [e] { e->Reset(); },
        palette::kGrey);
    cp::Button& done = uikit::MakeButton(
        scene, tools, names::LayoutDoneButton, Pin(uikit::kCentre, {896, 440, 300, 132}), "DONE", [e] { e->Close(); },
        palette::kGo);
    for (cp::GameObject* o : {&track.gameObject(), &reset.gameObject(), &done.gameObject()}) layout.fixed.push_back(o);

    for (cp::GameObject* c : {&back, &tools, ds.canvas}) {
        editor.canvases.push_back(c->GetComponent<cp::Canvas>());
        c->GetComponent<cp::Canvas>()->SetEnabled(false);
    }
    return editor;
}

}  // namespace carpark
