/*
 * Finds the data directory and opens the SQLite preference store in it. OpenStore steps down as
 * things fail: a writable file is attached, one that can only be read is loaded into memory, and
 * otherwise the store starts empty in memory, with the reason logged and kept for the player. A
 * corrupt file is first renamed together with its companions, and a fresh one is opened in its
 * place. ReadStore only loads what is there; it makes no directory and moves nothing.
 */
#include "platform/prefs/PrefsFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/prefs/SqliteBackend.h"

namespace cp {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite";
// SQLite keeps these beside the file; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
constexpr const char* kMemoryOnly = "; progress is kept in memory for this session only";

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// Looks at links themselves, so a dangling link also counts as taken. Companions are checked too,
// so that a file moved to this name cannot end up beside a log left by another.
bool AnyExists(const fs::path& base) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(base, ec))) return true;
    for (const char* c : kCompanions)
        if (fs::exists(fs::symlink_status(fs::path(base.string() + c), ec))) return true;
    return false;
}

// The stamp has a resolution of one second, so two moves within a second get the same one;
// MoveAside tells them apart with a number.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

/// Which companions are there now: those that appear while the file is examined are SQLite's
/// own scratch (an empty log, its index), not part of what was found.
std::vector<bool> Companions(const fs::path& file) {
    // The entries follow the order of kCompanions, because MoveAside pairs the two by index.
    std::vector<bool> out;
    std::error_code ec;
    for (const char* c : kCompanions) out.push_back(fs::exists(fs::symlink_status(fs::path(file.string() + c), ec)));
    return out;
}

/// Renames the file and the companions it had before it was opened to a name no other file has;
/// the target on success. Companions that opening made are removed.
std::optional<fs::path> MoveAside(const fs::path& file, const std::vector<bool>& hadCompanion, std::string& error) {
    const std::string stem = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = stem;
    // If the plain stem is taken, the next names tried end in -2, -3 and so on.
    for (int n = 2; AnyExists(target); ++n) target = stem + "-" + std::to_string(n);
    std::error_code ec;
    // The main file goes first: if this fails, nothing has been moved yet and the companions still
    // lie beside their file.
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (size_t i = 0; i < std::size(kCompanions); ++i) {
        fs::path from = file.string() + kCompanions[i];
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        if (hadCompanion[i]) fs::rename(from, fs::path(target.string() + kCompanions[i]), ec);
        else fs::remove(from, ec);
        if (ec) {
            // A stale journal beside a fresh file would be read into it: better no fresh file.
            error = "its companion " + Quoted(from) + " could not be moved: " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace

// Tries an absolute XDG_DATA_HOME, then HOME, then the home directory in the user database. With
// only HOME set to /home/player the result is /home/player/.local/share/carpark. An empty path
// means none of them gave a directory.
fs::path DefaultDataDir() {
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "carpark";
    const char* home = std::getenv("HOME");
    // A copy is kept because getpwuid returns static storage that a later call may overwrite. It
    // is declared out here since home points into it until the return.
    std::string fromPasswd;
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) fromPasswd = pw->pw_dir;
        home = fromPasswd.empty() ? nullptr : fromPasswd.c_str();
    }
    if (!home) return {};
    return fs::path(home) / ".local" / "share" / "carpark";
}

StoreOpenResult OpenStore(std::span<const KeyDef> registry, const fs::path& dataDir, Log& log) {
    StoreOpenResult out;
    out.prefs = std::make_unique<Prefs>(registry);
    // The fallbacks to memory end here: the long line goes to the log, the short problem to the
    // player. It moves the result out, so a caller must return at once and not use out again.
    auto memoryOnly = [&](std::string problem, const std::string& line) {
        log.Error(line);
        out.problem = std::move(problem);
        out.prefs->SetMemoryOnly(out.problem);
        return std::move(out);
    };
    const fs::path dir = dataDir.empty() ? DefaultDataDir() : dataDir;
    if (dir.empty())
        return memoryOnly("there is no save folder",
                          std::string("no data directory for the preference store (neither XDG_DATA_HOME nor HOME is set)") +
                              kMemoryOnly);
    out.file = dir / kFileName;

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        // Without an error code but still without a directory, one is filled in so that the log
        // line has a reason to give.
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        return memoryOnly("the save folder can't be made",
                          "cannot create the data directory " + Quoted(dir) + " (" + ec.message() + ")" + kMemoryOnly);
    }

    // Write access to the file alone is not enough, since SQLite creates its companions in the
    // folder; search permission is needed to reach entries in it.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        // Read before the calls below can change errno.
        const std::string why = std::error_code(errno, std::generic_category()).message();
        // Keep what was saved: read it, and run on memory from there.
        if (fs::exists(out.file, ec)) {
            auto ro = SqliteBackend::Open(out.file, SqliteBackend::Mode::ReadOnly);
            if (ro.backend) {
                // Load copies the rows, so the backend can close at the end of this block.
                out.prefs->Load(ro.backend->LoadAll());
                return memoryOnly(
                    "the save folder is read-only",
                    "cannot write to the data directory " + Quoted(dir) + " (" + why +
                        "): saved progress was read, but new progress is kept in memory for this session only");
            }
        }
        return memoryOnly("the save folder is read-only",
                          "cannot write to the data directory " + Quoted(dir) + " (" + why + ")" + kMemoryOnly);
    }

    // Has to be taken before Open, which may create companions of its own; MoveAside renames those
    // listed here and removes the others.
    const std::vector<bool> had = Companions(out.file);
    auto opened = SqliteBackend::Open(out.file);
    std::string movedNote;
    // Only a corrupt file is moved. One that is merely unavailable stays where it is, as it may
    // open another time.
    if (opened.status == SqliteBackend::Status::Corrupt) {
        std::string moveError;
        auto aside = MoveAside(out.file, had, moveError);
        if (!aside)
            return memoryOnly("the damaged save file can't be moved",
                              "the preference store " + Quoted(out.file) + " cannot be read (" + opened.reason +
                                  ") and could not be moved aside (" + moveError + "); it was left as it is" + kMemoryOnly);
        // Not logged yet, because the end of the message depends on how the second open goes.
        movedNote = "the preference store " + Quoted(out.file) + " could not be read (" + opened.reason +
                    "); it was moved to " + Quoted(*aside);
        // Tried once more only: if this is corrupt too, the switch below falls through to memory
        // instead of moving files again.
        opened = SqliteBackend::Open(out.file);
    }

    switch (opened.status) {
        case SqliteBackend::Status::Ok:
            out.prefs->Attach(std::move(opened.backend), &log);
            out.durable = true;
            if (!movedNote.empty()) log.Error(movedNote + " and a fresh store was started");
            return out;
        case SqliteBackend::Status::ReadOnly:
            out.prefs->Load(opened.backend->LoadAll());
            return memoryOnly("the save file is read-only",
                              (movedNote.empty() ? "" : movedNote + "; ") + "the preference store " + Quoted(out.file) +
                                  " cannot be written (" + opened.reason +
                                  "): saved progress was read, but new progress is kept in memory for this session only");
        case SqliteBackend::Status::Corrupt:
        case SqliteBackend::Status::Unavailable: break;
    }
    return memoryOnly("the save file can't be opened", (movedNote.empty() ? "" : movedNote + "; ") +
                                                           "the preference store " + Quoted(out.file) +
                                                           " cannot be opened (" + opened.reason + ")" + kMemoryOnly);
}

// No writer is attached and no problem is set, so later writes to this store stay in memory and
// saveProblem stays empty.
StoreOpenResult ReadStore(std::span<const KeyDef> registry, const fs::path& dataDir, Log& log) {
    StoreOpenResult out;
    out.prefs = std::make_unique<Prefs>(registry);
    const fs::path dir = dataDir.empty() ? DefaultDataDir() : dataDir;
    // Without a data directory the caller gets an empty store and an empty file path, with nothing
    // logged.
    if (dir.empty()) return out;
    out.file = dir / kFileName;
    auto ro = SqliteBackend::Open(out.file, SqliteBackend::Mode::ReadOnly);
    if (ro.backend) out.prefs->Load(ro.backend->LoadAll());
    else log.Error("the preference store " + Quoted(out.file) + " cannot be read (" + ro.reason + ")");
    return out;
}

}  // namespace cp
