/*
 * Drives the command line end to end: an argument list goes into RunApp, and the exit code, output
 * and error text come back for checking. One call passes state to a later one through the store in
 * the data directory, so a test repeats the same directory to see earlier writes and takes a fresh
 * TempDir for a clean start. Exit code 2 stands for a refused command, 1 for a write or script
 * expectation that failed. The last test starts the real binary instead, and needs CARPARK_BINARY
 * in the environment.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/HeadlessRun.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/TempDir.h"

namespace carpark {
namespace {

namespace fs = std::filesystem;

struct AppRun {
    int code;
    std::string out, err;
};

// The list holds no program name: its first entry is already an option or a command.
AppRun App(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = RunApp(args, out, err);
    return {code, out.str(), err.str()};
}

// The stream is a temporary, so the file is flushed and closed before its path is handed to a run.
std::string WriteFile(const TempDir& d, const std::string& name, const std::string& text) {
    fs::path p = d.path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

TEST(PrefsCommand, SetGetAndListSurviveBetweenRuns) {
    TempDir data;
    const std::string dir = "--data-dir=" + data.str();
    ASSERT_EQ(App({"prefs", "set", "Coins", "-5", dir}).code, 0);
    ASSERT_EQ(App({dir, "prefs", "set", "Health", "99.5"}).code, 0);
    AppRun r = App({"prefs", "set", "CustomPlate", "  -AB \"12\"\tß ", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    // The echo of a set quotes the text and escapes the inner quotes and the tab, while ß passes
    // through; a get prints the raw text.
    EXPECT_EQ(r.out, "CustomPlate text \"  -AB \\\"12\\\"\\x09ß \"\n");

    // Each call is a separate store, opened from the file.
    EXPECT_EQ(App({"prefs", "get", "Coins", dir}).out, "-5\n");
    EXPECT_EQ(App({"prefs", "get", "Health", dir}).out, "99.5\n");
    EXPECT_EQ(App({"prefs", "get", "CustomPlate", dir}).out, "  -AB \"12\"\tß \n");
    EXPECT_EQ(App({"prefs", "get", "Tleft", dir}).out, "0\n") << "a missing key reads its default";

    r = App({"prefs", "list", dir});
    ASSERT_EQ(r.code, 0);
    std::istringstream lines(r.out);
    std::vector<std::string> all;
    for (std::string l; std::getline(lines, l);) all.push_back(l);
    // The list has one line for each registered key, including those that were not set here.
    ASSERT_EQ(all.size(), keys::kRegistry.size());
    EXPECT_EQ(all[0], "Coins int -5");
    // The newlines on both sides make this match a whole line, not part of a longer one.
    EXPECT_NE(r.out.find("\nHealth float 99.5\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nGoal8 int 0"), std::string::npos);

    // An empty text is a value too.
    ASSERT_EQ(App({"prefs", "set", "CustomPlate", "", dir}).code, 0);
    EXPECT_EQ(App({"prefs", "get", "CustomPlate", dir}).out, "\n");
}

// Two good values are stored first, so that a refused command that wrote anyway would show in the
// two reads at the end.
TEST(PrefsCommand, BadKeysAndValuesWriteNothing) {
    TempDir data;
    const std::string dir = "--data-dir=" + data.str();
    ASSERT_EQ(App({"prefs", "set", "Coins", "10", dir}).code, 0);
    ASSERT_EQ(App({"prefs", "set", "Health", "50", dir}).code, 0);
    struct Bad {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Keys are case-sensitive, 2147483648 is one more than a 32-bit int holds, and "inf" is
    // refused although it names a float value. Both too few and too many words give the usage
    // text.
    const Bad cases[] = {
        {{"prefs", "set", "Coinz", "5"}, "unknown key 'Coinz'"},
        {{"prefs", "set", "coins", "5"}, "unknown key 'coins'"},
        {{"prefs", "get", "Nope"}, "unknown key 'Nope'"},
        {{"prefs", "set", "Coins", "5.5"}, "Coins is int"},
        {{"prefs", "set", "Coins", "abc"}, "Coins is int"},
        {{"prefs", "set", "Coins", ""}, "Coins is int"},
        {{"prefs", "set", "Coins", "2147483648"}, "Coins is int"},
        {{"prefs", "set", "Health", "lots"}, "Health is float"},
        {{"prefs", "set", "Health", "inf"}, "Health is float"},
        {{"prefs", "set", "Coins"}, "usage: carpark prefs"},
        {{"prefs", "set", "Coins", "1", "2"}, "usage: carpark prefs"},
        {{"prefs", "get"}, "usage: carpark prefs"},
        {{"prefs", "list", "extra"}, "usage: carpark prefs"},
        {{"prefs"}, "usage: carpark prefs"},
        {{"prefs", "drop", "Coins"}, "unknown prefs command 'drop'"},
        {{"leaderboard", "extra"}, "takes no arguments"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
    };
    // Each case is copied because the data directory is appended to its arguments.
    for (auto c : cases) {
        c.args.push_back(dir);
        // The size is tested after the append: {"prefs"} has become two entries, so there is no
        // third one to read.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 2 ? c.args[1] + " " + c.args[2] : ""));
        AppRun r = App(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
    EXPECT_EQ(App({"prefs", "get", "Coins", dir}).out, "10\n");
    EXPECT_EQ(App({"prefs", "get", "Health", dir}).out, "50\n");
}

// The parent of the data directory is a plain file, so the directory cannot be made. The command
// itself is well formed, hence exit code 1 and not 2.
TEST(PrefsCommand, AStoreThatCannotBeWrittenIsReportedNotSilent) {
    TempDir data;
    fs::path notADir = data.path() / "file";
    std::ofstream(notADir) << "x";
    AppRun r = App({"prefs", "set", "Coins", "5", "--data-dir", (notADir / "sub").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("could not be kept"), std::string::npos) << r.err;
}

TEST(CommandLine, HelpUnknownOptionsAndBadScenes) {
    TempDir data;
    const std::string dir = "--data-dir=" + data.str();
    AppRun r = App({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("usage: carpark"), std::string::npos);

    r = App({"--headless", "--sceen", "1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("unknown option '--sceen'"), std::string::npos);

    r = App({"--headless", "--scene", "99", dir});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no scene has build index 99"), std::string::npos) << r.err;

    r = App({"--headless", "--car", "13", dir});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("0 to 12"), std::string::npos);

    // A relative path would land in the working directory, which is where the test looks for a
    // stray file.
    r = App({"--headless", "--screenshot", "x.png", dir});
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(fs::exists("x.png"));
}

TEST(StateLine, PrintsTheSignalKeysWithStableFloats) {
    Options o;
    auto engine = std::make_unique<cp::Engine>();
    engine->SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
    auto& p = engine->prefs();
    p.SetInt(keys::Level, 12);
    p.SetInt(keys::Joyride, 1);
    p.SetInt(keys::Parkleft, 3);
    p.SetInt(keys::Tleft, 57);
    // A third has no exact float; 0.33333334 has enough digits to read back as the same value.
    p.SetFloat(keys::Health, 1.0f / 3.0f);
    p.SetInt(keys::Lost, 1);
    p.SetInt(keys::Coins, -20);
    EXPECT_EQ(StateLine(*engine), "state: Level=12 Joyride=1 Parkleft=3 Tleft=57 Health=0.33333334 Lost=1 Coins=-20");
    p.SetFloat(keys::Health, 100.0f);
    // The spaces around the number rule out a form such as "100.0".
    EXPECT_NE(StateLine(*engine).find(" Health=100 "), std::string::npos);
}

// Joyride is stored as 1 beforehand, so the 0 after the first run shows that --level clears it.
// The car number ends up under Character.
TEST(HeadlessRun, LevelJoyrideAndCarWriteTheMenuKeys) {
    TempDir data;
    const std::string dir = "--data-dir=" + data.str();
    ASSERT_EQ(App({"prefs", "set", "Joyride", "1", dir}).code, 0);
    AppRun r = App({"--headless", "--level", "7", "--car", "4", "--frames", "2", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("state: Level=7 Joyride=0 "), std::string::npos) << r.out;
    EXPECT_EQ(App({"prefs", "get", "Character", dir}).out, "4\n");

    // A joyride keeps the stored level.
    r = App({"--headless", "--joyride", "2", "--frames", "2", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("state: Level=7 Joyride=1 "), std::string::npos) << r.out;
    r = App({"--headless", "--joyride", "3", "--level", "12", "--frames", "2", "--dump", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("scene 6 "), std::string::npos) << "the proving ground plays joyride 3: " << r.out;
    EXPECT_NE(r.out.find("state: Level=12 Joyride=1 "), std::string::npos) << r.out;
}

// Each run gets its own directory; in a shared one the second run would start from what the first
// had saved.
TEST(HeadlessRun, TwoRunsWithTheSameSeedAreIdentical) {
    for (const char* level : {"0", "9", "12"}) {
        SCOPED_TRACE(level);
        TempDir a, b;
        AppRun ra = App({"--headless", "--level", level, "--frames", "240", "--seed", "7", "--dump", "--data-dir", a.str()});
        AppRun rb = App({"--headless", "--level", level, "--frames", "240", "--seed", "7", "--dump", "--data-dir", b.str()});
        ASSERT_EQ(ra.code, 0) << ra.err;
        // Without this check, two runs that both printed nothing would count as identical.
        EXPECT_NE(ra.out.find("state: "), std::string::npos);
        EXPECT_EQ(ra.out, rb.out);
    }
}

/// The dump's line of an object, or "" when it has none.
std::string DumpLine(const std::string& dump, const std::string& name) {
    // The two leading spaces and the " [" pin the whole name, so a search for "Button" does not
    // stop at "PauseButton".
    size_t at = dump.find("  " + name + " [");
    if (at == std::string::npos) return "";
    // If the line is the last one and has no newline, the count becomes huge and substr stops at
    // the end of the text.
    return dump.substr(at, dump.find('\n', at) - at);
}

TEST(HeadlessRun, DumpPlacesEveryShownElementOnTheScreen) {
    TempDir data;
    // A 20:9 phone with a notch on the left: pause keeps to the right edge, RESET clears the notch.
    AppRun r = App({"--headless", "--level", "1", "--frames", "2", "--dump", "--screen", "2400x1080", "--diagonal", "6.5",
                    "--safe-area", "100,0,0,0", "--data-dir", data.str()});
    ASSERT_EQ(r.code, 0) << r.err;
    // 2238 + 132 = 2370, which leaves 30 pixels to the right edge. The diagonal of about 2632
    // pixels over 6.5 inches gives 404.9 dpi, so 132 pixels are 132 / 404.9 * 25.4 = 8.3 mm.
    EXPECT_NE(DumpLine(r.out, "PauseButton").find(" rect=2238,30,132,132 mm=8.3,8.3"), std::string::npos)
        << DumpLine(r.out, "PauseButton");
    // The left edge at 130 is the 100 pixel inset plus the same margin of 30.
    EXPECT_NE(DumpLine(r.out, "ResetCarButton").find(" rect=130,250,170,132 mm=10.7,8.3"), std::string::npos)
        << DumpLine(r.out, "ResetCarButton");
    EXPECT_EQ(DumpLine(r.out, "GasPedal").find("rect="), std::string::npos) << "hidden until the engine starts";

    // A tablet: no density given, so pixels only; the canvas is scaled down to fit its width.
    r = App({"--headless", "--level", "1", "--frames", "2", "--dump", "--screen", "1024x768", "--data-dir", data.str()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string pause = DumpLine(r.out, "PauseButton");
    // The margin is now 1024 - 938 - 70 = 16 and the button 70 wide, against 30 and 132 on the
    // phone: a scale of about 0.53 for both.
    EXPECT_NE(pause.find(" rect=938,16,70,70"), std::string::npos) << pause;
    EXPECT_EQ(pause.find("mm="), std::string::npos) << pause;
}

TEST(HeadlessRun, ScriptsAreCheckedWholeBeforeAnythingRuns) {
    TempDir data;
    const std::string dir = "--data-dir=" + data.str();
    // The mistake is on the third line, after a valid set, so Coins still reading 0 shows that the
    // first line was not carried out.
    std::string bad = WriteFile(data, "bad.txt", "set Coins 999\nwait 1s\nhonk twice\n");
    AppRun r = App({"--headless", "--scene", "0", "--script", bad, dir});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("bad.txt:3: unknown action 'honk'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing ran";
    EXPECT_EQ(App({"prefs", "get", "Coins", dir}).out, "0\n");

    r = App({"--headless", "--script", (data.path() / "missing.txt").string(), dir});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot read the script"), std::string::npos);

    std::string good = WriteFile(data, "good.txt", "set Coins 40\nwait 10 frames\nexpect Coins 40\n");
    r = App({"--headless", "--scene", "0", "--script", good, dir});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(" Coins=40"), std::string::npos) << r.out;

    // This script parses, so it does run; an expectation that fails gives exit code 1, where a
    // script that cannot be read or parsed gives 2.
    std::string failing = WriteFile(data, "fail.txt", "set Coins 40\nexpect Coins 41\n");
    r = App({"--headless", "--scene", "0", "--script", failing, "--frames", "5", dir});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("fail.txt:2: expect Coins 41: expected Coins = 41, found 40"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("state: "), std::string::npos) << "the state line still ends the run";
}

// HOME, XDG_DATA_HOME and the working directory all point to empty temporary places during the
// run, so a file written to one of them shows up as an entry.
TEST(HeadlessRun, WritesNothingOutsideTheDataDirectory) {
    TempDir data, home, cwd;
    std::string script = WriteFile(data, "s.txt", "press InstructionsOKButton\nwait 1s\nset Coins 3\nwait 5 steps\n");
    const char* oldHome = std::getenv("HOME");
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The values are copied because setenv may invalidate what getenv returned. The old pointers
    // serve later only to tell whether a variable was set.
    std::string savedHome = oldHome ? oldHome : "", savedXdg = oldXdg ? oldXdg : "";
    fs::path oldCwd = fs::current_path();
    setenv("HOME", home.str().c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() / "xdg").string().c_str(), 1);
    fs::current_path(cwd.path());

    AppRun r =
        App({"--headless", "--level", "10", "--frames", "120", "--dump", "--script", script, "--data-dir", data.str()});

    // Everything is put back before the first ASSERT, which returns from the test on failure and
    // would leave later tests with the changed environment and a deleted working directory.
    fs::current_path(oldCwd);
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
    oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");

    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(home.Entries().empty());
    EXPECT_TRUE(cwd.Entries().empty());
    // The run did save, so the two empty listings are not just the result of a run that wrote
    // nothing.
    EXPECT_TRUE(fs::exists(data.path() / "prefs.sqlite"));
}

/// The binary itself, for what only a process shows: exit codes and the missing display.
int RunBinary(const std::string& args, std::string& output) {
    const char* bin = std::getenv("CARPARK_BINARY");
    if (!bin) return -1;
    TempDir t;
    fs::path outFile = t.path() / "out.txt";
    std::string cmd = std::string(bin) + " " + args;
    // A front end that does not notice the missing display would run forever.
    int status = std::system(
        ("env -u DISPLAY -u WAYLAND_DISPLAY timeout -k 5 30 " + cmd + " >" + outFile.string() + " 2>&1").c_str());
    std::ifstream in(outFile);
    std::ostringstream s;
    s << in.rdbuf();
    output = s.str();
    // system() returns a wait status, not an exit code. A shell ended by a signal has no exit code
    // and gives -1, the same as a missing binary path.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Binary, ExitCodesPassThrough) {
    if (!std::getenv("CARPARK_BINARY")) GTEST_SKIP() << "CARPARK_BINARY is set by CTest";
    TempDir data;
    std::string out;
    // No display and no --headless: one line naming --headless, exit 2.
    int code = RunBinary("--data-dir " + data.str(), out);
    EXPECT_NE(code, 124) << "the window front end kept running without a display";
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;

    std::string script = WriteFile(data, "f.txt", "expect Lost 1\n");
    EXPECT_EQ(RunBinary("--headless --scene 0 --data-dir " + data.str() + " --script " + script, out), 1) << out;
    EXPECT_EQ(RunBinary("--bogus", out), 2) << out;
}

}  // namespace
}  // namespace carpark
