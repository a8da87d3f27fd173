// Frame cost of the window build: a city level at quality levels 2, 4 and 6 (with its draw calls,
// triangles, lit pixels and passes per frame), and the time from start to the first drawn menu
// frame. Needs a display (Xvfb works).
//
// There is no phone GPU here, so `gpu_ms_phone` is an estimate from the counters, for a mid phone
// (a Mali-G57 MC2 or Adreno 619 class GPU) with these assumptions:
//   - a 2400 × 1080 screen; the scene drawn at the level's render scale, the UI at full size;
//   - the overdraw measured here (pixels lit per scene pixel, sky included) holds on the phone;
//   - 120 GFLOPS of shading; a lit pixel costs 80 flops, plus 25 a lamp, plus 40 with shadows;
//     a shadow-map pixel 8 flops (a third of the 2048² map covered twice); a triangle 100 flops;
//   - 12 GB/s of memory traffic: the picture written once (4 bytes a pixel), a stored depth buffer
//     4 more, and each whole-picture copy a read and a write; 4× MSAA resolved in tile memory.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/HeadlessRun.h"
#include "platform/audio/Synth.h"
#include "platform/audio/openal/OpenAlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/render/Render.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/GameWindow.h"

namespace {

namespace fs = std::filesystem;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// The GL renderer, with the game thread's CPU time spent inside it kept apart from the rest of
/// the frame (the game's own work).
class TimedRenderer final : public cp::Renderer {
public:
    explicit TimedRenderer(std::unique_ptr<cp::Renderer> r) : inner_(std::move(r)) {}
    void Render(cp::Engine& e, cp::Scene* s) override {
        const double t0 = ThreadCpuMs();
        inner_->Render(e, s);
        cpuMs += ThreadCpuMs() - t0;
    }
    bool headless() const override { return inner_->headless(); }
    double cpuMs = 0;

private:
    std::unique_ptr<cp::Renderer> inner_;
};

struct Rig {
    std::unique_ptr<cp::GameWindow> window;
    std::unique_ptr<cp::Engine> engine;
    cp::gl::GlRenderer* renderer = nullptr;
    TimedRenderer* timed = nullptr;
    fs::path dir;
    std::string error;
    /// Wall time of each step of the start-up, ms.
    double windowMs = 0, engineMs = 0, rendererMs = 0, soundMs = 0;

    bool Open(const carpark::Options& base) {
        dir = fs::temp_directory_path() / ("carpark-bench-" + std::to_string(::getpid()));
        auto t = std::chrono::steady_clock::now();
        auto lap = [&t](double& ms) {
            auto now = std::chrono::steady_clock::now();
            ms = std::chrono::duration<double, std::milli>(now - t).count();
            t = now;
        };
        cp::WindowSettings ws;
        ws.hidden = true;
        // As the game does: the renderer first, preparing what needs no GL while the window opens.
        auto r = std::make_unique<cp::gl::GlRenderer>();
        window = cp::GameWindow::Open(ws, error);
        if (!window) return false;
        lap(windowMs);
        carpark::Options o = base;
        o.dataDir = (dir / "data").string();
        engine = carpark::MakeGameEngine(o, false);
        engine->log().SetEcho(false);
        lap(engineMs);
        if (!r->Init(error) && !error.empty()) return false;
        // As in play: the frame ends in the (hidden) window, straight where no copy is needed.
        r->presentToWindow = true;
        renderer = r.get();
        auto tr = std::make_unique<TimedRenderer>(std::move(r));
        timed = tr.get();
        engine->SetRenderer(std::move(tr));
        lap(rendererMs);
        // Sound as the window build sets it up (the clips' samples are made off this thread).
        if (auto al = cp::OpenAlBackend::Open(engine->log())) engine->audio().SetBackend(std::move(al));
        cp::InstallSynth(engine->audio());
        lap(soundMs);
        int scene = carpark::StartSceneOf(o, engine->scenes(), error);
        if (scene < 0) return false;
        carpark::WriteStartKeys(o, engine->prefs());
        engine->scenes().LoadScene(scene);
        return true;
    }
    void Frame() {
        window->PumpEvents(*engine);
        engine->Frame(1.0f / 60.0f);
        // Software GL draws on other threads: wait so the frame's whole cost is counted.
        glFinish();
    }
    ~Rig() {
        if (engine) engine->Shutdown();
        engine.reset();
        window.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }
};

// The estimate described at the top of this file.
double PhoneGpuMs(const cp::gl::QualityTier& tier, const cp::gl::FrameStats& st, double overdraw) {
    const double screen = 2400.0 * 1080.0;
    const double scenePixels = screen * tier.renderScale * tier.renderScale;
    const double flopsPerPixel = 80.0 + 25.0 * tier.lamps + (tier.shadows ? 40.0 : 0.0);
    double flops = overdraw * scenePixels * flopsPerPixel + static_cast<double>(st.triangles) * 100.0;
    if (tier.shadows) flops += 2.0 * tier.shadowMapSize * tier.shadowMapSize / 3.0 * 8.0;
    double bytes = screen * 4.0;
    if (st.discards == 0) bytes += scenePixels * 4.0;
    bytes += st.copies * 2.0 * scenePixels * 4.0;
    return (flops / 120e9 + bytes / 12e9) * 1000.0;
}

void BM_CityFrame(benchmark::State& state) {
    carpark::Options o;
    o.level = 10;
    Rig rig;
    if (!rig.Open(o)) {
        state.SkipWithError(("no display: " + rig.error).c_str());
        return;
    }
    const int quality = static_cast<int>(state.range(0));
    rig.engine->quality().SetQualityLevel(quality);
    for (int i = 0; i < 30; ++i) rig.Frame();
    rig.engine->quality().SetQualityLevel(quality);
    double drawCalls = 0, instances = 0, cpuMs = 0;
    const double renderCpuBefore = rig.timed->cpuMs;
    for (auto _ : state) {
        const double t0 = ThreadCpuMs();
        rig.Frame();
        cpuMs += ThreadCpuMs() - t0;
        drawCalls += rig.renderer->stats().drawCalls;
        instances += rig.renderer->stats().instances;
    }
    // The game thread per frame: all of it, the game's own part, and the drawing calls (which
    // here include the software GL's work on this thread).
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double renderCpu = rig.timed->cpuMs - renderCpuBefore;
    state.counters["cpu_ms"] = cpuMs / frames;
    state.counters["game_cpu_ms"] = (cpuMs - renderCpu) / frames;
    state.counters["draw_cpu_ms"] = renderCpu / frames;
    state.counters["draw_calls"] = benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
    state.counters["instances"] = benchmark::Counter(instances, benchmark::Counter::kAvgIterations);
    state.counters["quality"] = rig.engine->quality().level();
    // One more frame with the pixel count on: its query waits for the GPU, so it is not timed.
    rig.renderer->countFragments = true;
    rig.Frame();
    rig.renderer->countFragments = false;
    const cp::gl::FrameStats& st = rig.renderer->stats();
    const double overdraw = st.fragments / std::max(1, st.sceneWidth * st.sceneHeight);
    state.counters["triangles"] = static_cast<double>(st.triangles);
    state.counters["overdraw"] = overdraw;
    state.counters["passes"] = st.passes;
    state.counters["copies"] = st.copies;
    state.counters["scale"] = cp::gl::TierOf(quality).renderScale;
    state.counters["gpu_ms_phone"] = PhoneGpuMs(cp::gl::TierOf(quality), st, overdraw);
}
BENCHMARK(BM_CityFrame)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FirstMenuFrame(benchmark::State& state) {
    double window = 0, engine = 0, renderer = 0, sound = 0, frame = 0, later = 0, firstStart = 0, firstWindow = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Rig rig;
        if (!rig.Open(carpark::Options{})) {
            state.SkipWithError(("no display: " + rig.error).c_str());
            return;
        }
        auto t1 = std::chrono::steady_clock::now();
        rig.Frame();
        auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        if (firstStart == 0) {
            firstStart = std::chrono::duration<double, std::milli>(t2 - t0).count();
            firstWindow = rig.windowMs;
        }
        window += rig.windowMs;
        engine += rig.engineMs;
        renderer += rig.rendererMs;
        sound += rig.soundMs;
        frame += std::chrono::duration<double, std::milli>(t2 - t1).count();
        // The same menu drawn again, its programs built: what the first frame cannot go below.
        const int kLater = 3;
        for (int i = 0; i < kLater; ++i) rig.Frame();
        later += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t2).count() / kLater;
    }
    // Where the time goes, ms: the window and GL context, the store and services, the renderer's
    // meshes and shaders, the sound set-up, then the menu built and drawn.
    const auto avg = [&](double v) { return benchmark::Counter(v, benchmark::Counter::kAvgIterations); };
    state.counters["window_ms"] = avg(window);
    state.counters["engine_ms"] = avg(engine);
    state.counters["renderer_ms"] = avg(renderer);
    state.counters["sound_ms"] = avg(sound);
    state.counters["first_frame_ms"] = avg(frame);
    state.counters["later_frame_ms"] = avg(later);
    // Only the first start loads the GL driver, as a game's start does; the later ones find it loaded.
    state.counters["first_start_ms"] = firstStart;
    state.counters["first_window_ms"] = firstWindow;
}
BENCHMARK(BM_FirstMenuFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The first frame of the city opened from the menu against its later frames: what the programs
// first used there (and its meshes, first built there) add to one frame.
void BM_FirstLevelFrame(benchmark::State& state) {
    double first = 0, later = 0;
    const int kLater = 5;
    for (auto _ : state) {
        Rig rig;
        if (!rig.Open(carpark::Options{})) {
            state.SkipWithError(("no display: " + rig.error).c_str());
            return;
        }
        // A fifth of a second in the menu first, as a player's tap on a level comes later still.
        for (int i = 0; i < 12; ++i) rig.Frame();
        carpark::Options city;
        city.level = 10;
        const int scene = carpark::StartSceneOf(city, rig.engine->scenes(), rig.error);
        if (scene < 0) {
            state.SkipWithError(rig.error.c_str());
            return;
        }
        carpark::WriteStartKeys(city, rig.engine->prefs());
        rig.engine->scenes().LoadScene(scene);
        auto t0 = std::chrono::steady_clock::now();
        rig.Frame();
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLater; ++i) rig.Frame();
        auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        first += std::chrono::duration<double, std::milli>(t1 - t0).count();
        later += std::chrono::duration<double, std::milli>(t2 - t1).count() / kLater;
    }
    state.counters["first_frame_ms"] = benchmark::Counter(first, benchmark::Counter::kAvgIterations);
    state.counters["later_frame_ms"] = benchmark::Counter(later, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstLevelFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
