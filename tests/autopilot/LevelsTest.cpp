// The autopilot drives every career level with the default car: each must be finished, and the
// table of outcomes is printed. A level it cannot finish names the bay or checkpoint it stuck at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "autopilot/AutopilotRun.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "scenes/SceneList.h"

namespace carpark {
namespace {

std::unique_ptr<cp::Engine> FreshEngine() {
    auto e = std::make_unique<cp::Engine>();
    e->log().SetEcho(false);
    e->SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
    RegisterScenes(e->scenes());
    return e;
}

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, IsFinishedByTheAutopilotWithTheDefaultCar) {
    int level = GetParam();
    auto engine = FreshEngine();
    AutopilotResult r = RunAutopilotLevel(*engine, level, 0);
    std::printf("%s  (%.0f s of game time)%s%s\n", r.Line().c_str(), r.gameSeconds,
                r.stuckAt.empty() ? "" : "  stuck at: ", r.stuckAt.c_str());
    // The test script collects every shard's lines into one table.
    if (const char* table = std::getenv("CARPARK_AUTOPILOT_TABLE")) {
        if (std::FILE* f = std::fopen(table, "a")) {
            std::fprintf(f, "%s%s%s\n", r.Line().c_str(), r.stuckAt.empty() ? "" : "  stuck at: ", r.stuckAt.c_str());
            std::fclose(f);
        }
    }
    EXPECT_TRUE(r.completed) << "level " << level << " not finished; stuck at " << r.stuckAt;
    EXPECT_FALSE(r.lost);
    if (r.completed && r.stars < 3) std::printf("level %d earns %d stars\n", level, r.stars);
    EXPECT_EQ(r.stars, 3) << "level " << level << ": " << r.Line();
}

INSTANTIATE_TEST_SUITE_P(Career, EveryLevel, ::testing::Range(0, 17));

TEST(AutopilotRepeat, TwoRunsOfALevelGiveTheSameResultLine) {
    auto a = FreshEngine();
    auto b = FreshEngine();
    AutopilotResult ra = RunAutopilotLevel(*a, 3, 0);
    AutopilotResult rb = RunAutopilotLevel(*b, 3, 0);
    EXPECT_EQ(ra.Line(), rb.Line());
    EXPECT_TRUE(ra.completed);
}

}  // namespace
}  // namespace carpark
