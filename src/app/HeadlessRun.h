#pragma once
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/Options.h"

namespace cp {
class Config;
class Engine;
class Leaderboard;
class Log;
class Prefs;
class SceneManager;
struct Screen;
}  // namespace cp

namespace carpark {

/// The game's store in `dataDir` (empty: the default data directory). Always gives a store; when
/// the file cannot be used it is memory-only, `durable` is false and the log says why.
struct GameStore {
    std::unique_ptr<cp::Prefs> prefs;
    bool durable = false;
    std::filesystem::path file;
};
/// `--data-dir`, else the default data directory (empty when there is none).
std::filesystem::path DataDirOf(const Options& o);
GameStore OpenGameStore(const std::string& dataDir, cp::Log& log);

/// `scores.url` when it is a web address; "" (offline) when empty or not one, which `log` is told.
std::string OnlineBoardUrl(const cp::Config& config, cp::Log* log);
/// The local board, or the local and online boards when `scores.url` is set.
std::unique_ptr<cp::Leaderboard> MakeLeaderboard(const std::string& dataDir, const cp::Config& config, cp::Log& log);

/// The window's size when `--screen` does not give one.
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 720;
/// The screen as the options describe it, headless or in a window.
void ApplyScreen(const Options& o, bool headless, cp::Screen& screen);

/// An engine with the game's services and scenes and a store in memory: nothing on disk has been
/// looked at yet, so the command line and the scene can be checked first. Its screen is as
/// `--screen`, `--dpi` / `--diagonal` and `--safe-area` describe it (a window then reports its
/// own size).
std::unique_ptr<cp::Engine> MakeBareEngine(const Options& o);
/// Takes the data directory for the engine's session: its lock (held by the store until it
/// goes), the store, the configuration and the leaderboard file. False, with "another carpark
/// is using DIR" in `error` and nothing touched, when another game holds it.
bool OpenDataDir(cp::Engine& engine, const Options& o, std::string& error);
/// "another carpark is using DIR".
std::string AnotherGameUses(const std::filesystem::path& dir);
/// Both, as tests and benchmarks use them. When the store cannot be opened durably (or another
/// game holds the directory) the log says so once and the game runs on memory.
std::unique_ptr<cp::Engine> MakeGameEngine(const Options& o, bool headless);
/// The exit code of a run that ended with `code`: 1 (and the reason on `err`) when progress
/// could not be saved, since a run that kept nothing must not look like one that did.
int SaveVerdict(cp::Prefs& prefs, int code, std::ostream& err);

/// The scene a run opens: `--scene`, the scene of `--level` or `--joyride`, else the menu.
/// -1 and a message in `error` when no such scene exists. Writes nothing.
int StartSceneOf(const Options& o, const cp::SceneManager& scenes, std::string& error);
/// Writes the keys the menu would write before opening that scene: "Character" for `--car`,
/// then "Level" and "Joyride" for `--level` / `--joyride`.
void WriteStartKeys(const Options& o, cp::Prefs& prefs);

/// The longest frame a front end passes to the engine, seconds: a long stall (a dragged window, a
/// hidden page, a breakpoint) must not become one giant physics catch-up.
inline constexpr float kMaxFrameSeconds = 0.1f;
/// Puts the sound's listener at the main camera with the game's volume (window and page loops).
void PlaceListener(cp::Engine& engine);

/// The line of signal keys printed at the end of a headless run.
std::string StateLine(cp::Engine& engine);

int RunHeadless(const Options& o, std::ostream& out, std::ostream& err);
int RunHeadless(const Options& o);
/// Defined by the window front end.
int RunWindowed(const Options& o);

}  // namespace carpark
