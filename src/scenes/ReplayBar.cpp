/*
 * Builds the replay controls into a level and swaps them in when a replay plays there.
 * BuildReplayBar leaves the bar hidden and hands ShowReplayBar to the shared Replays object as its
 * playback callback. Once called, that finds the bar by name in the scene it is given, hides the
 * driving canvases and limits touch to the bar. The bar's buttons then act on the camera views or
 * on Replays, while BuildWatchButton passes its press to a component on the panel.
 */
#include "scenes/ReplayBar.h"

#include <string_view>
#include <utility>

#include "camera/CameraSwitch.h"
#include "camera/CameraViews.h"
#include "core/UiNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "play/PauseScript.h"
#include "play/Replay.h"
#include "play/ScreenWatch.h"
#include "scenes/Palette.h"

namespace carpark {

namespace {

constexpr char kBar[] = "ReplayBar";

void SetCanvas(cp::Scene& scene, const char* name, bool on) {
    if (cp::GameObject* o = scene.FindIncludingInactive(name))
        if (auto* c = o->GetComponent<cp::Canvas>()) c->SetEnabled(on);
}

/// The view a replay shows: `name` among the car's views ("CHASE", "TOP"); its button lit.
void ShowView(cp::Scene& scene, const std::vector<CameraViews*>& views, const char* name) {
    const std::pair<const char*, const char*> buttons[] = {{"ReplayChaseButton", "CHASE"}, {"ReplayTopButton", "TOP"}};
    for (auto [button, view] : buttons)
        if (cp::GameObject* o = scene.FindIncludingInactive(button))
            if (auto* img = o->GetComponent<cp::Image>())
                img->color = std::string_view(view) == name ? palette::kBlue : palette::kGrey;
    // Looks the index up for each CameraViews, since preset order may differ between them: with
    // TOP third in a list, "TOP" stores 2. Null entries are skipped, and one without that preset
    // keeps its earlier override.
    for (CameraViews* v : views) {
        if (!v || !v->views) continue;
        const auto& presets = v->views->objects;
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i] && presets[i]->name() == name) v->shownOverride = static_cast<int>(i);
    }
}

/// A replay's load of a level: the bar instead of the driving controls and the HUD's buttons, and
/// only the bar under the player's fingers (the rest plays by itself).
void ShowReplayBar(cp::Scene& scene) {
    cp::GameObject* bar = scene.FindIncludingInactive(kBar);
    // With no bar in the scene nothing is hidden, so the player isn't left without controls.
    if (!bar) return;
    SetCanvas(scene, kBar, true);
    SetCanvas(scene, "DrivingCanvas", false);
    SetCanvas(scene, "LevelHud", false);
    scene.System<cp::UiSystem>().fingersOnlyUnder = bar;
    ShowView(scene, scene.FindObjectsOfType<CameraViews>(), "CHASE");
    // Leaving the screen pauses a level; a replay has nothing to keep and plays on.
    for (ScreenWatch* w : scene.FindObjectsOfType<ScreenWatch>()) w->pause = nullptr;
}

}  // namespace

void BuildWatchButton(cp::Scene& scene, cp::GameObject& panel, const std::string& name, const uikit::Placement& at,
                      cp::Image& box) {
    auto& watch = panel.AddComponent<WatchReplayButton>();
    cp::Button& b = uikit::MakeButton(
        scene, panel, name, at, "WATCH REPLAY", [&watch] { watch.Watch(); }, palette::kGrey);
    watch.panel = &box;
    watch.own = b.gameObject().GetComponent<cp::Image>();
    watch.own->SetEnabled(false);
}

void BuildReplayBar(cp::Scene& scene, const std::vector<CameraViews*>& views) {
    Replays& replays = Replays::Of(scene.engine());
    replays.onPlaybackScene = ShowReplayBar;
    replays.Arm();
    // Over the HUD, under the panels: a replay ends on the level's own panel.
    auto& bar = uikit::MakeCanvas(scene, kBar, 25);
    auto& back =
        uikit::MakeImage(scene, bar, "ReplayBarBack", uikit::Pin(uikit::kBottom, {486, 836, 948, 226}), palette::kPanel);
    back.raycastTarget = false;
    auto& text = bar.AddComponent<ReplayBarText>();
    text.progress =
        &uikit::MakeText(scene, bar, "ReplayBarText", uikit::Pin(uikit::kBottom, {560, 846, 800, 56}), "REPLAY", 38.0f);
    text.progress->bold = true;
    const float y = 910, w = 200, h = 132, gap = 36;
    float x = 506;
    // Each call moves x on by 236, so the order of the MakeButton calls is the order on screen:
    // left edges 506, 742, 978 and 1214. The last button ends at 1414, 20 short of the backing's
    // right edge at 486 + 948 = 1434.
    auto at = [&] {
        uikit::Placement p = uikit::Pin(uikit::kBottom, {x, y, w, h});
        x += w + gap;
        return p;
    };
    // `views` is copied into the handler because the caller's vector may be gone by the time of a
    // press; the CameraViews it points to must still exist then.
    uikit::MakeButton(
        scene, bar, "ReplayChaseButton", at(), "CHASE", [&scene, views] { ShowView(scene, views, "CHASE"); },
        palette::kBlue);
    uikit::MakeButton(
        scene, bar, "ReplayTopButton", at(), "TOP", [&scene, views] { ShowView(scene, views, "TOP"); }, palette::kBlue);
    // A press goes from 1 to 2 and back, and any speed of 2 or more returns to 1.
    uikit::MakeButton(
        scene, bar, "ReplaySpeedButton", at(), "SPEED x1", [&replays] { replays.speed = replays.speed >= 2 ? 1 : 2; },
        palette::kBlue);
    if (cp::GameObject* label = scene.FindIncludingInactive("ReplaySpeedButtonLabel"))
        text.speedLabel = label->GetComponent<cp::Text>();
    uikit::MakeButton(
        scene, bar, names::ReplaySkipButton, at(), "SKIP", [&replays] { replays.Skip(); }, palette::kGo);
    bar.GetComponent<cp::Canvas>()->SetEnabled(false);
}

}  // namespace carpark
