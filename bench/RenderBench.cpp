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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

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

struct Rig {
    std::unique_ptr<cp::GameWindow> window;
    std::unique_ptr<cp::Engine> engine;
    cp::gl::GlRenderer* renderer = nullptr;
    fs::path dir;
    std::string error;

    bool Open(const carpark::Options& base) {
        dir = fs::temp_directory_path() / ("carpark-bench-" + std::to_string(::getpid()));
        cp::WindowSettings ws;
        ws.hidden = true;
        window = cp::GameWindow::Open(ws, error);
        if (!window) return false;
        carpark::Options o = base;
        o.dataDir = (dir / "data").string();
        engine = carpark::MakeGameEngine(o, false);
        engine->log().SetEcho(false);
        auto r = std::make_unique<cp::gl::GlRenderer>();
        if (!r->Init(error) && !error.empty()) return false;
        // As in play: the frame ends in the (hidden) window, straight where no copy is needed.
        r->presentToWindow = true;
        renderer = r.get();
        engine->SetRenderer(std::move(r));
        // Sound as the window build sets it up (the clips' samples are made off this thread).
        if (auto al = cp::OpenAlBackend::Open(engine->log())) engine->audio().SetBackend(std::move(al));
        cp::InstallSynth(engine->audio());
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
    double drawCalls = 0, instances = 0;
    for (auto _ : state) {
        rig.Frame();
        drawCalls += rig.renderer->stats().drawCalls;
        instances += rig.renderer->stats().instances;
    }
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
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Rig rig;
        if (!rig.Open(carpark::Options{})) {
            state.SkipWithError(("no display: " + rig.error).c_str());
            return;
        }
        rig.Frame();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_FirstMenuFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
