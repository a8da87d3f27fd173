#include "app/HeadlessRun.h"

#include <cstdio>
#include <sstream>

#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "scenes/SceneList.h"

namespace carpark {

namespace {
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr long kDefaultFrames = 600;
}  // namespace

std::unique_ptr<cp::Engine> MakeGameEngine(const Options& o, bool headless) {
    auto engine = std::make_unique<cp::Engine>();
    (void)headless;
    engine->random().Seed(o.seed);
    engine->SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
    RegisterScenes(engine->scenes());
    return engine;
}

std::string StateLine(cp::Engine& e) {
    auto& p = e.prefs();
    std::ostringstream s;
    s << "state: Level=" << p.GetInt(keys::Level) << " Joyride=" << p.GetInt(keys::Joyride)
      << " Parkleft=" << p.GetInt(keys::Parkleft) << " Tleft=" << p.GetInt(keys::Tleft)
      << " Health=" << p.GetFloat(keys::Health) << " Lost=" << p.GetInt(keys::Lost)
      << " Coins=" << p.GetInt(keys::Coins);
    return s.str();
}

int RunHeadless(const Options& o) {
    auto engine = MakeGameEngine(o, true);
    int scene = o.scene.value_or(kMenuScene);
    if (!engine->scenes().HasScene(scene)) {
        std::fprintf(stderr, "carpark: no scene has build index %d (0 to %d)\n", scene, engine->scenes().sceneCount() - 1);
        return 2;
    }
    engine->scenes().LoadScene(scene);
    long frames = o.frames.value_or(kDefaultFrames);
    for (long i = 0; i < frames; ++i) engine->Frame(kHeadlessFrame);
    std::printf("%s\n", StateLine(*engine).c_str());
    engine->Shutdown();
    return 0;
}

}  // namespace carpark
