// The command line and the data directory: what is checked before the directory is touched, one
// game per directory, files that are not plain files, and exit codes that say whether progress
// was kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/App.h"
#include "platform/prefs/DataDirLock.h"

namespace carpark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Dir {
    fs::path path;
    Dir() {
        std::string t = (fs::temp_directory_path() / "carpark-datadir-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~Dir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
    /// Every entry under the directory with its size, as one comparable text.
    std::string Listing() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(path)) {
            std::error_code ec;
            const auto size = e.is_regular_file(ec) ? e.file_size(ec) : 0;
            out.push_back(fs::relative(e.path(), path).string() + ":" + std::to_string(size));
        }
        std::sort(out.begin(), out.end());
        std::string s;
        for (auto& l : out) s += l + " ";
        return s;
    }
};

struct Outcome {
    int code;
    std::string out, err;
};

Outcome App(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = RunApp(args, out, err);
    return {code, out.str(), err.str()};
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

/// The game binary under `timeout`: a front end that waits on a pipe would otherwise hang the
/// suite. Exit code (124: it hung), output in `output`.
int Binary(const std::string& args, std::string& output) {
    const char* bin = std::getenv("CARPARK_BINARY");
    Dir t;
    const fs::path outFile = t.path / "out.txt";
    const int status =
        std::system(("timeout -k 5 30 " + std::string(bin) + " " + args + " >" + outFile.string() + " 2>&1").c_str());
    std::ifstream in(outFile);
    std::ostringstream s;
    s << in.rdbuf();
    output = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A command that cannot run is refused before the data directory is looked at: a damaged store
// stays where it is, no file is made, and a directory that is not there is not created.
TEST(ExitCodes, ACommandThatCannotRunTouchesNoDataDirectory) {
    Dir data;
    Write(data.path / "prefs.sqlite", "not a database, and not to be moved by a command that fails");
    fs::create_directory(data.path / "a-folder");
    const std::string dir = "--data-dir=" + data.str();
    const std::string missing = "--data-dir=" + (data.path / "new").string();
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--headless", "--scene", "99", dir}, "no scene has build index 99"},
        {{"--headless", "--scene", "99", missing}, "no scene has build index 99"},
        {{"--headless", "--autopilot", "--joyride", "1", dir}, "--autopilot drives a career level"},
        {{"--headless", "--script", (data.path / "none.txt").string(), dir}, "cannot read the script"},
        {{"--headless", "--script", (data.path / "a-folder").string(), dir}, "it is a directory, not a file"},
        {{"--headless", "--screenshot", "x.png", dir}, "needs the window"},
        {{"--scene", "99", dir}, nullptr},  // the window front end writes to the process's stderr
    };
    const std::string before = data.Listing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        Outcome r = App(c.args);
        EXPECT_EQ(r.code, 2);
        if (c.says) {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(data.Listing(), before);
    }
}

TEST(ExitCodes, AHeadlessRunThatSavedNothingEndsWithOne) {
    Dir data;
    Write(data.path / "file", "x");
    Outcome r = App({"--headless", "--scene", "0", "--frames", "2", "--data-dir", (data.path / "file" / "sub").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("progress could not be saved: the save folder can't be made"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("state: "), std::string::npos) << "the run itself went on";

    r = App({"--headless", "--scene", "0", "--frames", "2", "--data-dir", (data.path / "ok").string()});
    EXPECT_EQ(r.code, 0) << r.err;
}

// A script, a configuration or a leaderboard that is a pipe, a device or a directory: a pipe
// hung the game, /dev/zero filled its memory. Each is refused with a line, nothing hangs.
TEST(OddFiles, PipesDevicesAndFoldersAreNoFilesOfOurs) {
    if (!std::getenv("CARPARK_BINARY")) GTEST_SKIP() << "CARPARK_BINARY is set by CTest";
    Dir data;
    const fs::path fifo = data.path / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    Write(data.path / "huge.txt", std::string((1 << 20) + 1, '#'));
    const std::string dir = " --data-dir " + data.str();
    std::string out;
    for (const std::string& script : {fifo.string(), std::string("/dev/zero"), (data.path / "huge.txt").string()}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(Binary("--headless --scene 0 --script " + script + dir, out), 2) << out;
        EXPECT_NE(out.find("cannot read the script"), std::string::npos) << out;
    }

    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* says;
    } files[] = {
        {"a pipe", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }, "it is a pipe, not a file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "it is a device, not a file"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "it is a directory, not a file"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        Dir game;
        f.make(game.path / "carpark.conf");
        f.make(game.path / "leaderboard.txt");
        EXPECT_EQ(Binary("--headless --scene 0 --frames 2 --data-dir " + game.str(), out), 0) << out;
        EXPECT_NE(out.find("carpark.conf: " + std::string(f.says)), std::string::npos) << out;
        EXPECT_NE(out.find("leaderboard.txt: " + std::string(f.says)), std::string::npos) << out;
        EXPECT_EQ(Binary("leaderboard --data-dir " + game.str(), out), 0) << out;
    }
}

// One game per data directory, held for the whole session: a second game is refused, and a
// `prefs set` beside it writes nothing, while reading is fine.
TEST(DataDirLock, ASecondGameAndAWriteBesideARunningGameAreRefused) {
    if (!std::getenv("CARPARK_BINARY")) GTEST_SKIP() << "CARPARK_BINARY is set by CTest";
    Dir data;
    const std::string dir = "--data-dir=" + data.str();
    ASSERT_EQ(App({"prefs", "set", "Coins", "40", dir}).code, 0);

    // The game, running as long as it takes; it holds the directory from before its first frame.
    // Killed at the end whatever happens, so a failed check leaves no game behind.
    struct Game {
        pid_t pid = -1;
        void Kill() {
            if (pid <= 0) return;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        ~Game() { Kill(); }
    } running;
    std::fflush(nullptr);
    const pid_t game = running.pid = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        const char* bin = std::getenv("CARPARK_BINARY");
        execl(bin, bin, "--headless", "--scene", "0", "--frames", "100000000", dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    bool held = false;
    for (auto end = std::chrono::steady_clock::now() + 30s; !held && std::chrono::steady_clock::now() < end;) {
        held = cp::DataDirLock::Take(data.path).outcome == cp::DataDirLock::Outcome::Held;
        if (!held) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(held) << "the game never took the directory";

    Outcome second = App({"--headless", "--scene", "0", "--frames", "2", dir});
    EXPECT_EQ(second.code, 2);
    EXPECT_NE(second.err.find("another carpark is using " + data.str()), std::string::npos) << second.err;
    EXPECT_EQ(second.out, "");

    Outcome set = App({"prefs", "set", "Coins", "999", dir});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("another carpark is using " + data.str() + ": Coins was not written"), std::string::npos)
        << set.err;
    Outcome get = App({"prefs", "get", "Coins", dir});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "40\n");
    EXPECT_EQ(App({"prefs", "list", dir}).code, 0);

    running.Kill();
    // The kernel let go of the directory with the process.
    EXPECT_EQ(App({"prefs", "get", "Coins", dir}).out, "40\n");
    EXPECT_EQ(App({"prefs", "set", "Coins", "41", dir}).code, 0);
    EXPECT_EQ(App({"prefs", "get", "Coins", dir}).out, "41\n");
}

// "Level" is looked up and counted on: one stored out of its range (INT_MAX made "Level" + 1
// overflow) reads as 0 when a game starts, and neither the command line nor a script writes one.
TEST(StoredInts, ALevelOutOfRangeReadsAsItsDefaultAndIsNotWritten) {
    Dir data;
    const std::string dir = "--data-dir=" + data.str();
    for (const char* bad : {"17", "-1", "2147483647"}) {
        Outcome r = App({"prefs", "set", "Level", bad, dir});
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("Level is a level number 0 to 16, not '" + std::string(bad) + "'"), std::string::npos) << r.err;
    }
    EXPECT_EQ(App({"prefs", "set", "Level", "16", dir}).code, 0);
    Write(data.path / "s.txt", "set Level 2147483647\n");
    Outcome r = App({"--headless", "--scene", "0", "--script", (data.path / "s.txt").string(), dir});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("s.txt:1: Level is a level number 0 to 16"), std::string::npos) << r.err;

    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data.path / "prefs.sqlite").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE prefs SET int_value = 2147483647 WHERE key = 'Level'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_EQ(App({"prefs", "get", "Level", dir}).out, "2147483647\n") << "get shows what is stored";
    r = App({"--headless", "--scene", "0", "--frames", "2", dir});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("state: Level=0 "), std::string::npos) << r.out;
    EXPECT_EQ(App({"prefs", "get", "Level", dir}).out, "0\n");
}

}  // namespace
}  // namespace carpark
