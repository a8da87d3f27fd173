#include "app/HeadlessRun.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/SceneDump.h"
#include "autopilot/AutopilotRun.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "core/ConfigKeys.h"
#include "core/Keys.h"
#include "platform/audio/Synth.h"
#include "platform/services/LocalCameraShake.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/services/GameConfig.h"
#include "platform/services/LocalAds.h"
#include "platform/services/LocalBrowser.h"
#include "platform/services/LocalLeaderboard.h"
#include "platform/services/OnlineLeaderboard.h"
#include "scenes/SceneList.h"

namespace carpark {

namespace {
constexpr long kDefaultFrames = 600;
}  // namespace

std::filesystem::path DataDirOf(const Options& o) {
    return o.dataDir.empty() ? cp::DefaultDataDir() : std::filesystem::path(o.dataDir);
}

GameStore OpenGameStore(const std::string& dataDir, cp::Log& log) {
    cp::StoreOpenResult opened = cp::OpenStore(keys::kRegistry, dataDir, log);
    GameStore s;
    s.prefs = std::move(opened.prefs);
    s.durable = opened.durable;
    s.file = std::move(opened.file);
    return s;
}

std::string OnlineBoardUrl(const cp::Config& config, cp::Log* log) {
    std::string url = config::Value(config, config::kScoresUrl);
    if (url.empty()) return {};
    if (!cp::IsWebAddress(url)) {
        if (log) log->Warning("config: scores.url must be an http:// or https:// address; the leaderboard stays offline");
        return {};
    }
    return url;
}

std::unique_ptr<cp::Leaderboard> MakeLeaderboard(const std::string& dataDir, const cp::Config& config, cp::Log& log) {
    std::string url = OnlineBoardUrl(config, &log);
    // The queue lives in the data directory; without one there is nothing to keep it in.
    if (url.empty() || dataDir.empty()) return std::make_unique<cp::LocalLeaderboard>(dataDir, log);
    return std::make_unique<cp::OnlineLeaderboard>(dataDir, log, cp::MakeScoreSender(url),
                                                   config::Value(config, config::kScoresName));
}

std::unique_ptr<cp::Engine> MakeGameEngine(const Options& o, bool headless) {
    auto engine = std::make_unique<cp::Engine>();
    (void)headless;
    const std::string dir = DataDirOf(o).string();
    engine->random().Seed(o.seed);
    engine->SetPrefs(OpenGameStore(o.dataDir, engine->log()).prefs);
    cp::GameConfig::Load(dir, engine->config(), engine->log(), config::kDefaults);
    // Offline services: videos are panels in the scene, scores go to a file in the data
    // directory (and to the online board when one is configured), and the browser only logs
    // (the window front end gives it a real opener).
    engine->SetAds(std::make_unique<cp::LocalAds>(*engine));
    engine->SetLeaderboard(MakeLeaderboard(dir, engine->config(), engine->log()));
    engine->SetBrowser(std::make_unique<cp::LocalBrowser>(engine->log()));
    engine->SetCameraShake(std::make_unique<cp::LocalCameraShake>(engine.get()));
    // The clips' real lengths, also headless: a sound "is playing" exactly as long as it would.
    cp::InstallSynth(engine->audio());
    RegisterScenes(engine->scenes());
    return engine;
}

int StartSceneOf(const Options& o, const cp::SceneManager& scenes, std::string& error) {
    int scene = kMenuScene;
    if (o.joyride) scene = SceneOfJoyride(*o.joyride);
    else if (o.level) scene = SceneOfLevel(*o.level);
    else if (o.scene) scene = *o.scene;
    if (scene < 0 || !scenes.HasScene(scene)) {
        if (o.joyride) error = "no scene plays joyride choice " + std::to_string(*o.joyride);
        else if (o.level) error = "no scene plays level " + std::to_string(*o.level);
        else error = "no scene has build index " + std::to_string(scene) + " (0 to " + std::to_string(scenes.sceneCount() - 1) + ")";
        return -1;
    }
    return scene;
}

void WriteStartKeys(const Options& o, cp::Prefs& prefs) {
    if (o.car) prefs.SetInt(keys::Character, *o.car);
    if (o.level) prefs.SetInt(keys::Level, *o.level);
    if (o.joyride) prefs.SetInt(keys::Joyride, 1);
    else if (o.level) prefs.SetInt(keys::Joyride, 0);
}

std::string StateLine(cp::Engine& e) {
    auto& p = e.prefs();
    std::ostringstream s;
    s << "state: Level=" << p.GetInt(keys::Level) << " Joyride=" << p.GetInt(keys::Joyride)
      << " Parkleft=" << p.GetInt(keys::Parkleft) << " Tleft=" << p.GetInt(keys::Tleft)
      << " Health=" << FormatFloat(p.GetFloat(keys::Health)) << " Lost=" << p.GetInt(keys::Lost)
      << " Coins=" << p.GetInt(keys::Coins);
    return s.str();
}

int RunHeadless(const Options& o, std::ostream& out, std::ostream& err) {
    if (!o.screenshot.empty()) {
        err << "carpark: --screenshot draws frames and needs the window; drop --headless\n";
        return 2;
    }
    // The whole script is read and checked before the store is opened or anything runs.
    std::vector<ScriptAction> actions;
    if (!o.script.empty()) {
        std::string error;
        if (!ReadScriptFile(o.script, actions, error)) {
            err << "carpark: " << error << "\n";
            return 2;
        }
    }

    if (o.autopilot && (!o.level || o.joyride || !o.script.empty())) {
        err << "carpark: --autopilot drives a career level: give --level N (no --joyride, no --script)\n";
        return 2;
    }

    auto engine = MakeGameEngine(o, true);
    if (o.autopilot) {
        int car = o.car.value_or(engine->prefs().GetInt(keys::Character));
        AutopilotResult result = RunAutopilotLevel(*engine, *o.level, car);
        out << result.Line() << "\n";
        if (!result.completed) err << "carpark: the autopilot did not complete the level: " << result.stuckAt << "\n";
        if (o.dump && engine->activeScene()) out << DumpScene(*engine->activeScene());
        out << StateLine(*engine) << "\n";
        out.flush();
        engine->Shutdown();
        return result.completed ? 0 : 1;
    }
    std::string error;
    int scene = StartSceneOf(o, engine->scenes(), error);
    if (scene < 0) {
        err << "carpark: " << error << "\n";
        return 2;
    }
    WriteStartKeys(o, engine->prefs());
    engine->scenes().LoadScene(scene);

    ScriptRunner runner(*engine, o.script);
    int code = 0;
    long frames = o.frames.value_or(o.script.empty() ? kDefaultFrames : 0);
    if (!o.script.empty()) {
        // The script begins once the scene is loaded and started.
        runner.Frame();
        code = runner.Run(actions, err);
    }
    for (long i = 0; code == 0 && i < frames && !engine->quitRequested; ++i) runner.Frame();

    if (o.dump && engine->activeScene()) out << DumpScene(*engine->activeScene());
    out << StateLine(*engine) << "\n";
    out.flush();
    engine->Shutdown();
    return code;
}

int RunHeadless(const Options& o) { return RunHeadless(o, std::cout, std::cerr); }

}  // namespace carpark
