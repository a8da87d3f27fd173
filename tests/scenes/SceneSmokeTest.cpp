// Every level scene builds and runs without a fault of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/Button.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

// Loads one scene and level per parameter, runs it for 120 frames, then checks the error lines,
// the car and the names of the scene's objects. The three numbers of a Case go straight to the
// fixture's Load. The names are checked after the frames have run, so objects added in that time
// are looked at too.
struct Case {
    int scene, level, joyride;
};

class EverySceneRuns : public ::testing::TestWithParam<Case> {};

TEST_P(EverySceneRuns, BuildsAndRuns120FramesWithoutAnError) {
    const Case c = GetParam();
    LevelFixture f;
    f.Load(c.scene, c.level, c.joyride);
    f.Frames(120);
    EXPECT_EQ(f.ErrorLines(), 0) << f.Errors();
    // Fatal, because the last check reads the position through f.Car().
    ASSERT_NE(f.Car(), nullptr);
    EXPECT_EQ(f.scene().buildIndex(), c.scene);
    // Scripts press buttons by name: every button's name is unique in the scene.
    std::set<std::string> names;
    for (const auto& o : f.scene().objects())
        if (o->GetComponent<cp::Button>()) {
            // insert gives false in second for a name already in the set, so the later button of a
            // pair is reported.
            EXPECT_TRUE(names.insert(o->name()).second) << "two buttons named " << o->name();
            // Also catches an object that is not a button but has a button's name, which the set
            // does not see.
            EXPECT_EQ(f.scene().FindIncludingInactive(o->name()), o.get()) << o->name() << " shares its name";
        }
    for (const char* looked : {"Star11", "Star22", "Star33", "XPtxt", "Speedometer", "TotalXP", "TotalStars", "Star1",
                               "Star2", "Star3", "Parkings(how many)", "LoadText", "PauseButton", "ResetCarButton"})
        EXPECT_NE(f.scene().FindIncludingInactive(looked), nullptr) << looked;
    // Nothing fell through the floor.
    EXPECT_GT(f.Car()->transform().position().y, -0.5f);
}

// Levels 0, 3 and 12 come up twice, in different scenes: once with joyride 0 and once with 1.
INSTANTIATE_TEST_SUITE_P(Levels, EverySceneRuns,
                         ::testing::Values(Case{kCarParkScene, 0, 0}, Case{kCarParkScene, 1, 0}, Case{kCarParkScene, 2, 0},
                                           Case{kCarParkScene, 3, 0}, Case{kCarParkScene, 4, 0}, Case{kCarParkScene, 5, 0},
                                           Case{kCarParkScene, 6, 0}, Case{kCarParkScene, 7, 0}, Case{kCarParkScene, 8, 0},
                                           Case{kLotScene, 9, 0}, Case{kCityScene, 10, 0}, Case{kCityScene, 11, 0},
                                           Case{kCityScene, 12, 0}, Case{kCityScene, 13, 0}, Case{kCityScene, 14, 0},
                                           Case{kCityScene, 15, 0}, Case{kCityScene, 16, 0}, Case{kJoyrideParkScene, 3, 1},
                                           Case{kJoyrideCityScene, 12, 1}, Case{kJoyrideGroundScene, 0, 1}));

}  // namespace
}  // namespace carpark::test
