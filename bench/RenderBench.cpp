// Frame cost of the window build: a city level at quality levels 2, 4 and 6 (with its draw calls
// per frame), and the time from start to the first drawn menu frame. Needs a display (Xvfb works).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/HeadlessRun.h"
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
        r->presentToWindow = false;
        renderer = r.get();
        engine->SetRenderer(std::move(r));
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
