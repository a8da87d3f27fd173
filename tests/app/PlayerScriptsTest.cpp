// Whole player journeys from a fresh store, as headless scripts through the real menu and levels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/App.h"

namespace carpark {
namespace {

namespace fs = std::filesystem;

// Without CARPARK_SOURCE_DIR the path is relative to the working directory, so a run by hand has
// to start at the source root.
std::string ScriptPath(const std::string& name) {
    const char* src = std::getenv("CARPARK_SOURCE_DIR");
    return (fs::path(src ? src : ".") / "tests/app/scripts" / name).string();
}

struct Journey {
    const char* script;
};

class PlayerJourney : public ::testing::TestWithParam<Journey> {};

TEST_P(PlayerJourney, PassesFromAFreshStore) {
    // The process id and the script's name keep test processes running side by side, and the cases
    // within one, out of each other's stores.
    fs::path data = fs::temp_directory_path() / ("carpark-journey-" + std::to_string(::getpid()) + "-" + GetParam().script);
    // A directory left by an interrupted run whose process id has come round again would hold old
    // progress, and the journey has to start from nothing.
    fs::remove_all(data);
    std::ostringstream out, err;
    int code = RunApp({"--headless", "--scene", "0", "--data-dir", data.string(), "--script", ScriptPath(GetParam().script)},
                      out, err);
    EXPECT_EQ(code, 0) << err.str() << out.str();
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Menu, PlayerJourney,
                         ::testing::Values(Journey{"menu-to-first-level.txt"}, Journey{"buy-select-drive.txt"},
                                           Journey{"keys-in-a-level.txt"}),
                         [](const ::testing::TestParamInfo<Journey>& p) {
                             // GoogleTest refuses dashes and dots in a case name:
                             // "buy-select-drive.txt" is cut at the dot and becomes
                             // "buy_select_drive".
                             std::string n = p.param.script;
                             n = n.substr(0, n.find('.'));
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

TEST(PlayerJourneyCheck, AWrongExpectationFailsWithWhatWasFound) {
    fs::path dir = fs::temp_directory_path() / ("carpark-journey-bad-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path script = dir / "bad.txt";
    {
        // The stream closes at the end of this block, which puts the text on disk before RunApp
        // opens the script.
        std::ofstream f(script);
        // A fresh store holds 0 for Character, so expecting 3 must fail and the message must
        // report "found 0".
        f << "press GarageButton\nexpect Character 3\n";
    }
    std::ostringstream out, err;
    int code =
        RunApp({"--headless", "--scene", "0", "--data-dir", (dir / "data").string(), "--script", script.string()}, out, err);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("found 0"), std::string::npos) << err.str();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace carpark
