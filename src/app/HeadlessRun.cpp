/*
 * Sets up the engine and runs the game without a window, from checked options to an exit code.
 * Setup has two halves: MakeBareEngine gives services, scenes and a store in memory, and
 * OpenDataDir then swaps in the locked store, the configuration and the leaderboard. RunHeadless
 * works between the two, so a bad script, option mix or scene number ends with 2 before the disk
 * is touched. After that it hands over to the autopilot, or writes the start keys, loads the scene
 * and steps frames through a ScriptRunner. Both paths end with the state line, Shutdown and
 * SaveVerdict.
 */
#include "app/HeadlessRun.h"

#include <iostream>
#include <sstream>

#include "app/SceneDump.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "autopilot/AutopilotRun.h"
#include "core/ConfigKeys.h"
#include "core/KeyRanges.h"
#include "core/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/DataDirLock.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/render/Render.h"
#include "platform/services/GameConfig.h"
#include "platform/services/LocalAds.h"
#include "platform/services/LocalBrowser.h"
#include "platform/services/LocalCameraShake.h"
#include "platform/services/LocalLeaderboard.h"
#include "platform/services/OnlineLeaderboard.h"
#include "scenes/SaveNotice.h"
#include "scenes/SceneList.h"

namespace carpark {

namespace {
// Used when neither `--frames` nor `--script` is given; at 1/60 s each, 600 frames are ten seconds
// of play.
constexpr long kDefaultFrames = 600;
}  // namespace

std::filesystem::path DataDirOf(const Options& o) {
    return o.dataDir.empty() ? cp::DefaultDataDir() : std::filesystem::path(o.dataDir);
}

// The store pointer is used without a check, so this relies on OpenStore giving one even when the
// file cannot be used.
GameStore OpenGameStore(const std::string& dataDir, cp::Log& log) {
    cp::StoreOpenResult opened = cp::OpenStore(keys::kRegistry, dataDir, log);
    GameStore s;
    s.prefs = std::move(opened.prefs);
    s.prefs->SetSlow(keys::Ingametime.name);
    s.durable = opened.durable;
    s.file = std::move(opened.file);
    return s;
}

// `log` may be null, and a bad address then counts as offline without a word.
std::string OnlineBoardUrl(const cp::Config& config, cp::Log* log) {
    std::string url = config::Value(config, config::kScoresUrl);
    if (url.empty()) return {};
    if (!cp::IsWebAddress(url)) {
        if (log) log->Warning("config: scores.url must be an http:// or https:// address; the leaderboard stays offline");
        return {};
    }
    return url;
}

// The address is looked at before the directory, so a bad `scores.url` is warned about even when
// there is no data directory.
std::unique_ptr<cp::Leaderboard> MakeLeaderboard(const std::string& dataDir, const cp::Config& config, cp::Log& log) {
    std::string url = OnlineBoardUrl(config, &log);
    // The queue lives in the data directory; without one there is nothing to keep it in.
    if (url.empty() || dataDir.empty()) return std::make_unique<cp::LocalLeaderboard>(dataDir, log);
    // The menu's panel reads the board through a sender of its own: the uploader's is its thread's.
    return std::make_unique<cp::OnlineLeaderboard>(dataDir, log, cp::MakeScoreSender(url),
                                                   config::Value(config, config::kScoresName), cp::UploaderOptions{},
                                                   cp::MakeScoreSender(url));
}

std::string AnotherGameUses(const std::filesystem::path& dir) { return "another carpark is using " + dir.string(); }

void ApplyScreen(const Options& o, bool headless, cp::Screen& screen) {
    // Headless the screen is the 1920 × 1080 reference unless told; a window reports its own size.
    const ScreenOptions so = headless ? ScreenOf(o, 1920, 1080) : ScreenOf(o, kWindowWidth, kWindowHeight);
    screen.width = so.width;
    screen.height = so.height;
    screen.dpi = so.dpi;
    // Same order as `--safe-area`: left, top, right, bottom.
    screen.safeArea = {so.safeArea[0], so.safeArea[1], so.safeArea[2], so.safeArea[3]};
}

std::unique_ptr<cp::Engine> MakeBareEngine(const Options& o) {
    auto engine = std::make_unique<cp::Engine>();
    // Goes by the option itself; MakeGameEngine applies the screen again with its own `headless`,
    // which may differ.
    ApplyScreen(o, o.headless, engine->screen());
    engine->random().Seed(o.seed);
    // Offline services: videos are panels in the scene, scores go to a file in the data
    // directory (once it is opened; and to the online board when one is configured), and the
    // browser only logs (the window front end gives it a real opener).
    engine->SetAds(std::make_unique<cp::LocalAds>(*engine));
    engine->SetBrowser(std::make_unique<cp::LocalBrowser>(engine->log()));
    engine->SetCameraShake(std::make_unique<cp::LocalCameraShake>(engine.get()));
    // The clips' real lengths, also headless: a sound "is playing" exactly as long as it would.
    cp::InstallSynth(engine->audio());
    RegisterScenes(engine->scenes());
    // Every scene tells the player when progress is not being kept.
    auto switched = engine->scenes().onSceneSwitched;
    // The earlier handler is copied before it is replaced and still runs first. The lambda holds
    // the raw pointer because the unique_ptr is moved out on return, while the engine it points to
    // stays at the same address.
    engine->scenes().onSceneSwitched = [e = engine.get(), switched](int index) {
        if (switched) switched(index);
        if (e->activeScene()) BuildSaveNotice(*e->activeScene());
    };
    return engine;
}

// Nothing is set on the engine until the lock question is settled, so a false return leaves it
// with the store it already had.
bool OpenDataDir(cp::Engine& engine, const Options& o, std::string& error) {
    const std::filesystem::path dir = DataDirOf(o);
    std::unique_ptr<cp::DataDirLock> lock;
    if (!dir.empty()) {
        std::error_code ec;
        // The error code keeps a failure from throwing; the run goes on to the lock and the store,
        // which meet the same directory.
        std::filesystem::create_directories(dir, ec);
        auto taken = cp::DataDirLock::Take(dir);
        if (taken.outcome == cp::DataDirLock::Outcome::Held) {
            error = AnotherGameUses(dir);
            return false;
        }
        // A directory that cannot be locked cannot be written either: the store says why.
        lock = std::move(taken.lock);
    }
    GameStore store = OpenGameStore(o.dataDir, engine.log());
    // The store takes the lock over, so it outlives this function. It is null when there is no
    // directory or it could not be locked.
    store.prefs->HoldLock(std::move(lock));
    // Done before SetPrefs, so the engine never holds the store with these values still unchecked.
    ResetOutOfRange(*store.prefs, engine.log());
    engine.SetPrefs(std::move(store.prefs));
    // Must come before the leaderboard, which takes its address and player name from the
    // configuration.
    cp::GameConfig::Load(dir.string(), engine.config(), engine.log(), config::kDefaults);
    engine.SetLeaderboard(MakeLeaderboard(dir.string(), engine.config(), engine.log()));
    return true;
}

std::unique_ptr<cp::Engine> MakeGameEngine(const Options& o, bool headless) {
    auto engine = MakeBareEngine(o);
    ApplyScreen(o, headless, engine->screen());
    std::string error;
    // After a failure the bare engine's memory store is still in place, so the game can run on it.
    if (!OpenDataDir(*engine, o, error)) {
        engine->log().Error(error + "; progress is kept in memory for this session only");
        engine->prefs().SetMemoryOnly(error);
    }
    return engine;
}

// A durable store leaves the code alone. Otherwise 0 becomes 1, while a run that already failed
// keeps its own code: 2 stays 2.
int SaveVerdict(cp::Prefs& prefs, int code, std::ostream& err) {
    if (prefs.durable()) return code;
    const std::string why = prefs.saveProblem();
    err << "carpark: progress could not be saved: " << (why.empty() ? "the store is in memory only" : why) << "\n";
    return code == 0 ? 1 : code;
}

// When several are set, joyride wins over level and level over scene: `--joyride 2 --level 5`
// opens the joyride scene, and the level only ends up in the "Level" key.
int StartSceneOf(const Options& o, const cp::SceneManager& scenes, std::string& error) {
    int scene = kMenuScene;
    if (o.joyride) scene = SceneOfJoyride(*o.joyride);
    else if (o.level) scene = SceneOfLevel(*o.level);
    else if (o.scene) scene = *o.scene;
    // A negative number from the level or joyride lookup is refused here as well. The message
    // names the choice the user typed, tested in the same order as above.
    if (scene < 0 || !scenes.HasScene(scene)) {
        if (o.joyride) error = "no scene plays joyride choice " + std::to_string(*o.joyride);
        else if (o.level) error = "no scene plays level " + std::to_string(*o.level);
        else
            error = "no scene has build index " + std::to_string(scene) + " (0 to " +
                    std::to_string(scenes.sceneCount() - 1) + ")";
        return -1;
    }
    return scene;
}

// Options that were not given leave their keys as stored, so plain `--scene` changes neither
// "Level" nor "Joyride". The joyride choice itself is not written: `--joyride 3` stores 1, and the
// 3 only picks the scene.
void WriteStartKeys(const Options& o, cp::Prefs& prefs) {
    if (o.car) prefs.SetInt(keys::Character, *o.car);
    if (o.level) prefs.SetInt(keys::Level, *o.level);
    if (o.joyride) prefs.SetInt(keys::Joyride, 1);
    else if (o.level) prefs.SetInt(keys::Joyride, 0);
}

// With no scene or no main camera the listener sits at the origin, unrotated; the gains are passed
// on all the same, so volume changes still arrive.
void PlaceListener(cp::Engine& engine) {
    cp::Scene* scene = engine.activeScene();
    cp::Camera* cam = scene ? cp::MainCamera(*scene) : nullptr;
    cp::Vec3 p{};
    cp::Quat q = cp::Quat::Identity();
    if (cam) {
        p = cam->gameObject().transform().position();
        q = cam->gameObject().transform().rotation();
    }
    engine.audio().backend().SetListener(p, q, engine.audio().gains());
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
    // The whole command is checked before the data directory is touched or anything runs.
    std::vector<ScriptAction> actions;
    std::string error;
    if (!o.script.empty() && !ReadScriptFile(o.script, actions, error)) {
        err << "carpark: " << error << "\n";
        return 2;
    }
    // `--autopilot --level 3` passes; adding `--joyride 1` or `--script FILE` to it, or leaving
    // out the level, ends with 2.
    if (o.autopilot && (!o.level || o.joyride || !o.script.empty())) {
        err << "carpark: --autopilot drives a career level: give --level N (no --joyride, no --script)\n";
        return 2;
    }
    auto engine = MakeBareEngine(o);
    // The bare engine is built first because the scene number is checked against its registered
    // scenes.
    const int scene = StartSceneOf(o, engine->scenes(), error);
    if (scene < 0) {
        err << "carpark: " << error << "\n";
        return 2;
    }
    if (!OpenDataDir(*engine, o, error)) {
        err << "carpark: " << error << "\n";
        return 2;
    }

    if (o.autopilot) {
        // Without `--car` the stored choice drives. This path skips WriteStartKeys and LoadScene:
        // level and car go to the autopilot as arguments.
        int car = o.car.value_or(engine->prefs().GetInt(keys::Character));
        AutopilotResult result = RunAutopilotLevel(*engine, *o.level, car);
        out << result.Line() << "\n";
        if (!result.completed) err << "carpark: the autopilot did not complete the level: " << result.stuckAt << "\n";
        if (o.dump && engine->activeScene()) out << DumpScene(*engine->activeScene());
        out << StateLine(*engine) << "\n";
        out.flush();
        engine->Shutdown();
        // Asked after Shutdown, so a save that fails during it would count too; the store must
        // therefore still be there at this point.
        return SaveVerdict(engine->prefs(), result.completed ? 0 : 1, err);
    }
    // Before LoadScene, as the menu does it, so that the scene finds its level and car when it
    // starts.
    WriteStartKeys(o, engine->prefs());
    engine->scenes().LoadScene(scene);

    ScriptRunner runner(*engine, o.script);
    int code = 0;
    // No script and no `--frames` gives 600, a script alone 0, and a script with `--frames 60`
    // runs 60 more once it has passed.
    long frames = o.frames.value_or(o.script.empty() ? kDefaultFrames : 0);
    if (!o.script.empty()) {
        // The script begins once the scene is loaded and started.
        runner.Frame();
        code = runner.Run(actions, err);
    }
    // A failed script leaves `code` non-zero and skips these frames, but the dump and the state
    // line below are still printed. A quit request ends the loop early.
    for (long i = 0; code == 0 && i < frames && !engine->quitRequested; ++i) runner.Frame();

    if (o.dump && engine->activeScene()) out << DumpScene(*engine->activeScene());
    out << StateLine(*engine) << "\n";
    out.flush();
    engine->Shutdown();
    return SaveVerdict(engine->prefs(), code, err);
}

int RunHeadless(const Options& o) { return RunHeadless(o, std::cout, std::cerr); }

}  // namespace carpark
