// The game in a browser page: the page's canvas, WebGL 2 through the GL renderer, emscripten's
// OpenAL over Web Audio, the store in IndexedDB, one frame per animation frame. The page's
// address carries the command line's options (`?level=3&autopilot=1`).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/HeadlessRun.h"
#include "app/KeyMap.h"
#include "app/QueryOptions.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "autopilot/AutopilotRun.h"
#include "core/Keys.h"
#include "core/UiNames.h"
#include "platform/audio/Audio.h"
#include "platform/audio/openal/OpenAlBackend.h"
#include "platform/browser/BrowserPage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/services/Leaderboard.h"
#include "platform/services/LocalBrowser.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasFrame.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/KeyMapOverlay.h"
#include "vehicle/CarUserControl.h"

namespace carpark {

namespace {

// The font files the site packs with the game (see cmake/Web.cmake).
constexpr const char* kFontDir = "/fonts";

EM_JS(void, js_query, (char* out, int capacity), { stringToUTF8(location.search, out, capacity); });
// The studio's pages open in a new tab, cut off from the game's (no opener); 0 when the browser
// blocked it.
EM_JS(int, js_open_page, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank");
    if (!w) return 0;
    w.opener = null;
    return 1;
});
// The data folder's files (the scores kept on this device) written behind to IndexedDB when one
// changed (web/page.js).
EM_JS(void, js_files_keep, (), {
    if (typeof carparkFiles != "undefined") carparkFiles.keep();
});
EM_JS(void, js_mark, (const char* name), {
    if (typeof carparkPage != "undefined") carparkPage.mark(UTF8ToString(name));
});
// The page stops and restarts its sound with the page's visibility (Web Audio keeps playing in
// a hidden tab otherwise).
EM_JS(void, js_audio_running, (int running), {
    if (typeof AL == "undefined" || !AL.currentCtx) return;
    var ctx = AL.currentCtx.audioCtx;
    if (running) ctx.resume();
    else ctx.suspend();
});
// Tells the page a frame was drawn and how long the game's part of it took on the page's thread,
// milliseconds (its first-frame time, the tests' wait for the game, the frame-cost figures).
EM_JS(void, js_frame_drawn, (int frames, double ms, double drawMs), {
    if (typeof carparkPage != "undefined") carparkPage.frameDrawn(frames, ms, drawMs);
});

/// The GL renderer with the time its calls take on the page's thread (the frame-cost figures).
class TimedRenderer final : public cp::Renderer {
public:
    explicit TimedRenderer(std::unique_ptr<cp::gl::GlRenderer> gl) : gl_(std::move(gl)) {}
    void Render(cp::Engine& engine, cp::Scene* scene) override {
        const double t0 = emscripten_get_now();
        gl_->Render(engine, scene);
        lastMs = emscripten_get_now() - t0;
    }
    bool headless() const override { return false; }
    double lastMs = 0;

private:
    std::unique_ptr<cp::gl::GlRenderer> gl_;
};

struct BrowserGame {
    Options options;
    std::unique_ptr<cp::Engine> engine;
    std::unique_ptr<cp::browser::BrowserPage> page;
    TimedRenderer* renderer = nullptr;
    double last = 0;
    double lastHandOver = 0;
    int frames = 0;
    bool fixedFrames = false;  // frames of 1/60 s whatever the clock says (the frame figures)
    std::string reply;         // the test hook's last answer, alive until the next call
};
BrowserGame* game = nullptr;

/// The level pauses as its pause button would (a shown pause button is pressed); the sound stops
/// and what was written is handed to the store at once.
void OnVisibility(bool hidden) {
    cp::Engine& e = *game->engine;
    if (hidden) {
        if (cp::Scene* s = e.activeScene())
            for (auto& o : s->objects())
                if (!o->destroyed() && o->name() == names::PauseButton && cp::UiSystem::IsShown(*o)) {
                    s->System<cp::UiSystem>().Press(*o);
                    break;
                }
        e.prefs().Flush();
    }
    js_audio_running(hidden ? 0 : 1);
}

void Tick() {
    BrowserGame& g = *game;
    const double now = emscripten_get_now() / 1000.0;
    const float dt = static_cast<float>(now - g.last);
    g.last = now;
    g.page->BeginFrame();
    PlaceListener(*g.engine);
    g.engine->Frame(g.fixedFrames ? kHeadlessFrameSeconds : std::clamp(dt, 0.0f, kMaxFrameSeconds));
    // The engine hands written keys to the store by game time, which lags the clock when frames
    // are slower than the frame cap; the promise (a killed tab loses at most about a second) is
    // in real time.
    if (now - g.lastHandOver >= cp::Prefs::kHandOverInterval) {
        g.engine->prefs().Flush();
        js_files_keep();
        g.lastHandOver = now;
    }
    js_frame_drawn(++g.frames, emscripten_get_now() - now * 1000.0, g.renderer->lastMs);
}

/// The autopilot drives the level exactly as `carpark --headless --level N --autopilot` does:
/// the same engine, frames of 1/60 s, the reference screen, no drawing and no sound while it runs.
void RunAutopilot(cp::Engine& engine, const Options& o) {
    engine.screen() = cp::Screen{};
    int car = o.car.value_or(engine.prefs().GetInt(keys::Character));
    AutopilotResult result = RunAutopilotLevel(engine, *o.level, car);
    std::cout << result.Line() << "\n";
    if (!result.completed) std::cout << "carpark: the autopilot did not complete the level: " << result.stuckAt << "\n";
    std::cout << StateLine(engine) << std::endl;
}

int Start() {
    char query[1024];
    js_query(query, sizeof query);
    ParseResult parsed = OptionsFromQuery(query);
    js_mark("main");
    auto engine = MakeGameEngine(parsed.options, false);
    js_mark("engine made");
    if (!parsed.error.empty()) {
        // A bad address still plays: from the menu, with the reason in the console.
        engine->log().Error("the page's address: " + parsed.error + "; starting at the menu");
        parsed.options = Options{};
    }
    const Options& o = parsed.options;
    engine->SetBrowser(std::make_unique<cp::LocalBrowser>(engine->log(), [](const std::string& url) {
        return js_open_page(url.c_str()) != 0;
    }));
    if (o.autopilot && (!o.level || o.joyride)) {
        engine->log().Error("autopilot drives a career level: give level=N (and no joyride)");
    } else if (o.autopilot) {
        RunAutopilot(*engine, o);
    }

    std::string error;
    auto page = cp::browser::BrowserPage::Open(*engine, error);
    if (!page) {
        engine->log().Error("cannot draw: " + error);
        return 1;
    }
    page->keyButtons().SetBindings(nullptr, GameKeyBindings());
    // The address may give a notch to test with (safe-area=L,T,R,B); else the page's own insets.
    if (o.safeArea) page->OverrideSafeArea({(*o.safeArea)[0], (*o.safeArea)[1], (*o.safeArea)[2], (*o.safeArea)[3]});
    auto renderer = std::make_unique<cp::gl::GlRenderer>(kFontDir);
    if (!renderer->Init(error)) {
        engine->log().Error("cannot draw: " + error);
        return 1;
    }
    if (!error.empty()) engine->log().Warning("render: " + error);
    // The key help over the pause panel, once the page has seen a keyboard (a phone has none).
    renderer->SetOverlay([](cp::gl::UiPainter& p, cp::Scene& s) {
        if (game && game->page->keyboardUsed()) cp::DrawKeyMapOverlay(p, s, names::PausePanel, GameKeyHelp());
    });
    auto timed = std::make_unique<TimedRenderer>(std::move(renderer));
    TimedRenderer* timedRenderer = timed.get();
    engine->SetRenderer(std::move(timed));
    js_mark("renderer ready");
    if (auto al = cp::OpenAlBackend::Open(engine->log())) engine->audio().SetBackend(std::move(al));
    js_mark("sound ready");

    if (!o.autopilot) {
        int scene = StartSceneOf(o, engine->scenes(), error);
        if (scene < 0) {
            engine->log().Error(error + "; starting at the menu");
            scene = StartSceneOf(Options{}, engine->scenes(), error);
        } else {
            WriteStartKeys(o, engine->prefs());
        }
        engine->scenes().LoadScene(scene);
    }

    const double now = emscripten_get_now() / 1000.0;
    game = new BrowserGame;
    game->options = o;
    game->engine = std::move(engine);
    game->page = std::move(page);
    game->renderer = timedRenderer;
    game->last = game->lastHandOver = now;
    game->page->onVisibility = OnVisibility;
    // One frame per animation frame; the page keeps running after main returns.
    emscripten_set_main_loop(Tick, 0, 0);
    return 0;
}

}  // namespace

}  // namespace carpark

namespace carpark {
namespace {

/// A point of the shown object's rectangle that a touch there would reach (not one under
/// another control), in canvas units; the centre when none is found.
cp::Vec2 TapPoint(cp::UiSystem& ui, cp::GameObject& o, cp::Rect r) {
    for (float fy = 0.5f; fy > 0.05f; fy -= 0.1f)
        for (float fx = 0.5f; fx > 0.05f; fx -= 0.1f) {
            cp::Vec2 p{r.x + r.w * fx, r.y + r.h * fy};
            cp::GameObject* hit = ui.HitTest(p);
            if (hit && (hit == &o || hit->transform().IsChildOf(o.transform()))) return p;
        }
    return r.center();
}

/// "x y w h tx ty": the shown object's rectangle and a point to tap, CSS pixels from the page's
/// top left.
std::string RectLine(cp::UiSystem& ui, cp::GameObject& o, const cp::RectTransform& rt) {
    const cp::CanvasFrame frame = ui.frame();
    const cp::Rect r = rt.WorldRect(frame);
    const cp::Rect px = frame.ToPixels(r);
    const cp::Vec2 t = TapPoint(ui, o, r);
    const cp::Rect tap = frame.ToPixels({t.x, t.y, 0, 0});
    const float k = static_cast<float>(game->page->cssPerPixel());
    std::ostringstream out;
    out << px.x * k << " " << px.y * k << " " << px.w * k << " " << px.h * k << " " << tap.x * k << " " << tap.y * k;
    return out.str();
}

/// The rectangle of the shown object of that name; with no name, one line "NAME x y w h tx ty"
/// for every shown control that takes presses.
std::string Rects(const std::string& name) {
    cp::Scene* s = game->engine->activeScene();
    if (!s) return "";
    auto& ui = s->System<cp::UiSystem>();
    std::string all;
    for (auto& o : s->objects()) {
        if (o->destroyed() || (!name.empty() && o->name() != name) || !cp::UiSystem::IsShown(*o)) continue;
        auto* rt = o->GetComponent<cp::RectTransform>();
        if (!rt) continue;
        if (!name.empty()) return RectLine(ui, *o, *rt);
        if (o->GetComponent<cp::Button>()) all += o->name() + " " + RectLine(ui, *o, *rt) + "\n";
    }
    return all;
}

std::string Answer(const std::string& question) {
    std::istringstream in(question);
    std::string verb, name, value;
    in >> verb >> name;
    std::getline(in >> std::ws, value);
    cp::Engine& e = *game->engine;
    if (verb == "rect") return name.empty() ? "" : Rects(name);
    if (verb == "controls") return Rects("");
    if (verb == "state") return StateLine(e);
    if (verb == "safe") {
        const cp::SafeInsets& a = e.screen().safeArea;
        return FormatFloat(a.left) + " " + FormatFloat(a.top) + " " + FormatFloat(a.right) + " " + FormatFloat(a.bottom);
    }
    if (verb == "quality" && !name.empty()) {
        e.quality().SetQualityLevel(std::atoi(name.c_str()));
        return std::to_string(e.quality().level());
    }
    if (verb == "fixed-frames") {
        // Each frame 1/60 s of game time, as the desktop benchmarks run, so a slow software
        // drawing does not make every frame carry several physics steps.
        game->fixedFrames = name == "1";
        return game->fixedFrames ? "1" : "0";
    }
    if (verb == "clips") return std::to_string(e.audio().clips().pending());
    if (verb == "screen") return std::to_string(e.screen().width) + " " + std::to_string(e.screen().height);
    if (verb == "car") {
        cp::Scene* s = e.activeScene();
        cp::GameObject* car = s ? s->FindWithTag("Player") : nullptr;
        if (!car) return "";
        cp::Vec3 p = car->transform().position();
        return FormatFloat(p.x) + " " + FormatFloat(p.y) + " " + FormatFloat(p.z);
    }
    if (verb == "drive") {
        // What the player's controls make of the input: engine on (0/1), speed (m/s), the
        // steering asked for (-1..1) and whether a game pad is driving (0/1).
        cp::Scene* s = e.activeScene();
        cp::GameObject* car = s ? s->FindWithTag("Player") : nullptr;
        auto* c = car ? car->GetComponent<CarUserControl>() : nullptr;
        if (!c) return "";
        return std::to_string(c->EngineON) + " " + FormatFloat(c->speed) + " " +
               FormatFloat(e.input().GetAxis("Horizontal")) + " " + (e.input().padInUse() ? "1" : "0");
    }
    if (verb == "score" && !name.empty()) {
        e.leaderboard().SubmitScore(name, std::atoll(value.c_str()));
        return "";
    }
    if (verb == "board" && !name.empty()) {
        std::string scores;
        for (const cp::BoardRow& r : e.leaderboard().View(name).top)
            scores += (scores.empty() ? "" : " ") + std::to_string(r.score);
        return scores;
    }
    if (verb == "get") {
        auto v = e.prefs().Get(name);
        return v ? FormatValue(*v) : "";
    }
    if (verb == "set") {
        // Typed by the key registry, as a script's `set` is.
        auto def = e.prefs().Lookup(name);
        cp::PrefValue v;
        std::string why;
        if (!def) return "error: no key named " + name;
        if (!ParseValue(def->type, value, v, why)) return "error: " + name + " " + why;
        switch (v.type) {
            case cp::PrefType::Int: e.prefs().SetInt(name, v.i); break;
            case cp::PrefType::Float: e.prefs().SetFloat(name, v.f); break;
            case cp::PrefType::Text: e.prefs().SetString(name, v.s); break;
        }
        return FormatValue(v);
    }
    return "error: unknown question '" + verb + "'";
}

}  // namespace
}  // namespace carpark

extern "C" {

/// The page saw the player's first tap or key: the sound may start (browsers hold it until then).
EMSCRIPTEN_KEEPALIVE void carpark_page_gesture() { carpark::js_audio_running(1); }

/// The page's history went back (a phone's back button or gesture): 1 when the game closed or
/// paused something, as Esc does; 0 when it had nothing to, and the page may go.
/// `carpark_back_wanted` asks the same without pressing (the page holds a history entry then).
EMSCRIPTEN_KEEPALIVE int carpark_back_wanted() { return carpark::game && carpark::game->page->BackWanted() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int carpark_back() {
    using carpark::game;
    if (!game || !game->page->BackWanted()) return 0;
    game->page->Back();
    return 1;
}

/// The tests' questions (page.js wraps them as window.carpark): "rect NAME" (a shown control's
/// rectangle and a point to tap, CSS pixels), "controls" (every shown control's), "state" (the signal keys' line), "car" (the player's
/// car's position), "drive" (engine on, speed, steering, pad in use), "screen" (the drawable size), "safe" (the safe area's insets, pixels), "clips"
/// (sound clips not made yet), "quality N" (the engine's quality level) and "fixed-frames 1|0"
/// (frames of 1/60 s) for the frame figures,
/// "get KEY", "set KEY VALUE" (typed by the key registry), "score BOARD N" (a score submitted) and
/// "board BOARD" (its scores, best first). The answer lives until the next question.
EMSCRIPTEN_KEEPALIVE const char* carpark_ask(const char* question) {
    using carpark::game;
    if (!game) return "";
    game->reply = carpark::Answer(question);
    return game->reply.c_str();
}

}  // extern "C"

int main() { return carpark::Start(); }
