/*
 * Builds the parts that scenes share: the loading screen, the prompt to turn the phone and the
 * sound mix object. Each builder creates its own objects and wires the component that will drive
 * them, so a scene only has to call it. The loading canvas goes into a list its owner keeps, which
 * lets one layout serve different components.
 */
#include "scenes/SceneKit.h"

#include "core/LoadScreen.h"
#include "core/SoundMix.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "play/ScreenWatch.h"
#include "scenes/Palette.h"
#include "scenes/UiKit.h"

namespace carpark {

void BuildLoadingCanvas(cp::Scene& scene, std::vector<cp::Canvas*>& panels) {
    auto& canvas = uikit::MakeCanvas(scene, "LoadingCanvas", 100);
    uikit::MakeBackdrop(scene, canvas, "LoadingBackground", {0.05f, 0.07f, 0.1f, 1});
    uikit::MakeText(scene, canvas, "LoadingCaption", uikit::Pin(uikit::kCentre, {660, 460, 600, 80}), "LOADING", 48);
    uikit::MakeText(scene, canvas, "LoadText", uikit::Pin(uikit::kCentre, {760, 560, 400, 80}), "0%", 56);
    panels.push_back(canvas.GetComponent<cp::Canvas>());
}

void BuildLevelLoader(cp::Scene& scene) {
    auto& root = scene.CreateObject("LevelLoader");
    auto& ls = root.AddComponent<LoadScreen>();
    BuildLoadingCanvas(scene, ls.LoadScreenC);
}

ScreenWatch& BuildScreenWatch(cp::Scene& scene, PauseScript* pause) {
    // Above every canvas of the game, the loading screen included.
    auto& canvas = uikit::MakeCanvas(scene, "TurnPhoneCanvas", 500);
    uikit::MakeBackdrop(scene, canvas, "TurnPhoneBackground", {0.05f, 0.07f, 0.1f, 1});
    // Icon, title and hint share the centre line x = 960: 760 + 400 / 2 here, 60 + 1800 / 2 for
    // the two texts.
    auto& icon = uikit::MakeImage(scene, canvas, "TurnPhoneIcon", uikit::Pin(uikit::kCentre, {760, 40, 400, 400}),
                                  palette::kStar, "replay");
    icon.raycastTarget = false;
    auto& title = uikit::MakeText(scene, canvas, "TurnPhoneText", uikit::Pin(uikit::kCentre, {60, 500, 1800, 180}),
                                  "TURN YOUR PHONE", 140);
    title.bold = true;
    uikit::MakeText(scene, canvas, "TurnPhoneHint", uikit::Pin(uikit::kCentre, {60, 700, 1800, 120}),
                    "THE GAME PLAYS IN LANDSCAPE", 80, palette::kMuted);
    auto* prompt = canvas.GetComponent<cp::Canvas>();
    // Only the Canvas component is switched off, not its object, because the ScreenWatch that
    // holds the prompt is added to that same object.
    prompt->SetEnabled(false);
    auto& watch = canvas.AddComponent<ScreenWatch>();
    watch.turnPrompt = prompt;
    // Kept as a plain pointer that may be cleared later: ShowReplayBar sets it to null for a
    // replay.
    watch.pause = pause;
    return watch;
}

void BuildSoundMix(cp::Scene& scene) { scene.CreateObject("SoundMix").AddComponent<SoundMix>(); }

}  // namespace carpark
