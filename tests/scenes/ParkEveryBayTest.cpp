// The bays fit the cars: the longest and the shortest car of the catalogue, driven through the
// real controls by the autopilot, park every stage 1 and stage 2 level with three stars, and
// the longest one also ends every city level at its kerbside bay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotRun.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

struct Run {
    int level, car;
};

class ParkEveryBay : public ::testing::TestWithParam<Run> {};

TEST_P(ParkEveryBay, WithThreeStars) {
    LevelFixture f;
    AutopilotResult r = RunAutopilotLevel(f.engine, GetParam().level, GetParam().car);
    EXPECT_TRUE(r.completed) << r.Line() << " stuck at " << r.stuckAt;
    EXPECT_EQ(r.stars, 3) << r.Line();
    EXPECT_GT(r.timeLeft, 100) << r.Line();
}

std::vector<Run> Runs() {
    std::vector<Run> out;
    for (int car : {10, 1})  // the ambulance (5.4 m) and the jeep (3.9 m)
        for (const LevelInfo& l : kLevels)
            if (l.kind != LevelKind::Checkpoints) out.push_back({l.number, car});
    // The city's kerbside bays with the car that swings widest.
    for (int level = kFirstRouteLevel; level < kLevelCount; ++level) out.push_back({level, 10});
    return out;
}

std::string RunName(const ::testing::TestParamInfo<Run>& run) {
    return "level" + std::to_string(run.param.level) + "_car" + std::to_string(run.param.car);
}

INSTANTIATE_TEST_SUITE_P(LongestAndShortest, ParkEveryBay, ::testing::ValuesIn(Runs()), RunName);

}  // namespace
}  // namespace carpark::test
