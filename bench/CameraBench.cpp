// The chase view's placement in the real levels: the view's line, its ray casts against the
// level's walls, kerbs and parked vehicles, and the camera's new pose, once per fixed step.
#include <benchmark/benchmark.h>

#include <memory>

#include "camera/ChaseView.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "scenes/SceneList.h"

namespace {

void BM_ChaseViewPlace(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    cp::Engine engine;
    engine.log().SetEcho(false);
    engine.SetPrefs(std::make_unique<cp::Prefs>(carpark::keys::kRegistry));
    carpark::RegisterScenes(engine.scenes());
    engine.prefs().SetInt(carpark::keys::Level, level);
    engine.scenes().LoadScene(carpark::SceneOfLevel(level));
    for (int i = 0; i < 60; ++i) engine.Frame(0.02f);
    carpark::ChaseView* view = nullptr;
    for (auto& o : engine.activeScene()->objects())
        if (auto* v = o->GetComponent<carpark::ChaseView>(); v && o->activeInHierarchy()) view = v;
    if (!view) return state.SkipWithError("no chase view in the level");
    for (auto _ : state) {
        view->FixedUpdate();
        benchmark::DoNotOptimize(view->reach());
    }
    state.counters["reach"] = view->reach();  // 1: nothing in the way at the start; less: pulled in
}
// 3: a car-park level; 9: the lot, a wall right behind the start; 12: the city.
BENCHMARK(BM_ChaseViewPlace)->Arg(3)->Arg(9)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
