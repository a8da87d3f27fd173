// The game in a window: SDL for the window and input, the GL renderer, OpenAL sound.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/HeadlessRun.h"
#include "app/KeyMap.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "autopilot/Autopilot.h"
#include "core/Keys.h"
#include "core/UiNames.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "platform/audio/openal/OpenAlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/GameWindow.h"
#include "platform/window/KeyMapOverlay.h"
#include "platform/window/Png.h"
#include "scenes/SceneList.h"

namespace carpark {

namespace {

// At 1/60 s a frame this is 1.5 s of game time.
constexpr long kDefaultScreenshotFrames = 90;

}  // namespace

// Returns 2 when the setup fails, before any frame is played. After that, the script's or
// picture's result is passed through SaveVerdict once the engine has shut down.
int RunWindowed(const Options& o) {
    std::vector<ScriptAction> actions;
    std::string error;
    // Read before anything else, so a bad script ends the run without opening a window. With no
    // script the action list stays empty, which later code takes as nothing to play.
    if (!o.script.empty() && !ReadScriptFile(o.script, actions, error)) {
        std::fprintf(stderr, "carpark: %s\n", error.c_str());
        return 2;
    }
    // The command and the scene are checked before the data directory is touched.
    auto engine = MakeBareEngine(o);
    const int scene = StartSceneOf(o, engine->scenes(), error);
    if (scene < 0) {
        std::fprintf(stderr, "carpark: %s\n", error.c_str());
        return 2;
    }
    const bool screenshot = !o.screenshot.empty();
    cp::WindowSettings ws;
    ws.width = o.screenWidth.value_or(kWindowWidth);
    ws.height = o.screenHeight.value_or(kWindowHeight);
    // A screenshot run keeps its window hidden, so it overrides a request for full screen.
    ws.fullscreen = o.fullscreen && !screenshot;
    ws.hidden = screenshot;
    // Made first: it prepares its font and textures while the window and GL start up.
    auto renderer = std::make_unique<cp::gl::GlRenderer>();
    auto window = cp::GameWindow::Open(ws, error);
    if (!window) {
        std::fprintf(stderr, "carpark: %s; run with --headless to play without a window\n", error.c_str());
        return 2;
    }
    window->keyButtons().SetBindings(nullptr, GameKeyBindings());

    std::string glError;
    if (!renderer->Init(glError)) {
        std::fprintf(stderr, "carpark: cannot draw: %s; run with --headless to play without a window\n", glError.c_str());
        return 2;
    }
    // Text left after a successful Init is a warning, not a failure, and the game goes on.
    if (!glError.empty()) engine->log().Warning("render: " + glError);
    renderer->presentToWindow = !screenshot;
    renderer->SetOverlay(
        [](cp::gl::UiPainter& p, cp::Scene& s) { cp::DrawKeyMapOverlay(p, s, names::PausePanel, GameKeyHelp()); });
    // Taken before ownership moves to the engine, because the screenshot path still needs the GL
    // type to read pixels. The pointer is borrowed from here on.
    cp::gl::GlRenderer* gl = renderer.get();
    engine->SetRenderer(std::move(renderer));

    // Comes after the window and renderer, so a failure to draw leaves the data directory
    // untouched.
    if (!OpenDataDir(*engine, o, error)) {
        std::fprintf(stderr, "carpark: %s\n", error.c_str());
        return 2;
    }
    // Sound is optional: if the backend does not open, the game carries on without it.
    if (auto al = cp::OpenAlBackend::Open(engine->log())) engine->audio().SetBackend(std::move(al));
    cp::InstallSynth(engine->audio());

    // Written once the data directory is open and before the scene loads, so the scene starts with
    // these values.
    WriteStartKeys(o, engine->prefs());
    engine->scenes().LoadScene(scene);
    window->PumpEvents(*engine);

    int code = 0;
    if (screenshot) {
        // Fixed frames of 1/60 s, so the same command gives the same picture.
        ScriptRunner runner(*engine, o.script);
        // Gives the start scene a frame before the first action looks for objects in it.
        runner.Frame();
        if (!actions.empty()) code = runner.Run(actions, std::cerr);
        long frames = o.frames.value_or(kDefaultScreenshotFrames);
        // These frames come on top of the script's own. A failed script skips them and the picture
        // file, leaving its code as the result.
        for (long i = 0; code == 0 && i < frames; ++i) {
            window->PumpEvents(*engine);
            runner.Frame();
        }
        int w = 0, h = 0;
        // Must come before Shutdown, while the engine still keeps the renderer.
        auto pixels = gl->ReadPixels(w, h);
        if (code == 0 && !cp::WritePng(o.screenshot, w, h, pixels, error)) {
            std::fprintf(stderr, "carpark: %s\n", error.c_str());
            code = 1;
        }
        engine->Shutdown();
        return SaveVerdict(engine->prefs(), code, std::cerr);
    }

    if (!actions.empty()) {
        // A script plays first, at script speed and without being shown; then the player takes over.
        ScriptRunner runner(*engine, o.script);
        runner.Frame();
        // A failed script does not end the session; the code is kept and reported when the window
        // closes.
        code = runner.Run(actions, std::cerr);
    }
    // Read after the script has played, so its running time does not count towards the first live
    // frame.
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    long frame = 0;
    // The demo: the autopilot drives the level a person watches (it joins each scene that opens).
    cp::Scene* piloted = nullptr;
    while (!engine->quitRequested) {
        if (!window->PumpEvents(*engine)) break;
        // Remembering the scene keeps the autopilot from being added again on every frame; the
        // menu gets none.
        if (o.autopilot && engine->activeScene() && engine->activeScene() != piloted &&
            engine->activeScene()->buildIndex() != kMenuScene) {
            piloted = engine->activeScene();
            piloted->CreateObject("Autopilot").AddComponent<Autopilot>();
        }
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        PlaceListener(*engine);
        // A long stall counts as at most kMaxFrameSeconds. The excess is dropped, since last has
        // already moved to now, so the game falls behind the clock instead of jumping.
        engine->Frame(std::clamp(dt, 0.0f, kMaxFrameSeconds));
        window->Swap();
        // Tested after the swap, so a limit of 0 still shows one frame. Script frames are not
        // counted.
        if (o.frames && ++frame >= *o.frames) break;
    }
    engine->Shutdown();
    return SaveVerdict(engine->prefs(), code, std::cerr);
}

}  // namespace carpark
