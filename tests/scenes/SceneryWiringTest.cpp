// Scenery wired to the car: parked vehicles, the filling station, the rating prompt.
#include <gtest/gtest.h>

#include "core/Keys.h"
#include "platform/render/Render.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

// Moves the car into pieces of scenery and checks what each one switches on: hazard lamps, the
// refill button, the rating prompt. Each test has its own LevelFixture and runs some frames after
// a move before it looks, since the scene reacts as frames advance. The station test takes its
// trigger positions from the layout functions, so it follows them when a station moves.
TEST(Scenery, BumpingAParkedCarPutsItsHazardsOn) {
    LevelFixture f;
    f.Load(kCarParkScene, 1);
    f.Frames(2);
    cp::GameObject* parked = f.Any("ParkedCar13");
    ASSERT_NE(parked, nullptr);
    auto* lamp = f.Any("ParkedCar13HazardL")->GetComponent<cp::Light>();
    EXPECT_FALSE(lamp->enabled());
    cp::Vec3 at = parked->transform().position();
    // Six units back along z at heading 0, so the velocity set next carries the car straight at
    // the parked one.
    f.Teleport({at.x, at.z - 6.0f, 0});
    f.Car()->GetComponent<cp::Rigidbody>()->SetVelocity({0, 0, 4.0f});
    f.Frames(60);
    EXPECT_TRUE(lamp->enabled());
    EXPECT_TRUE(f.Any("ParkedCar13HazardR")->GetComponent<cp::Light>()->enabled());
    // The neighbour stays dark: a bump lights one vehicle, not the row.
    EXPECT_FALSE(f.Any("ParkedCar14HazardL")->GetComponent<cp::Light>()->enabled());
}

struct Station {
    int scene, level;
    layout::FuelStationDef def;
};

class FuelStation : public ::testing::TestWithParam<Station> {};

TEST_P(FuelStation, OffersTheRefillButtonOnlyWhileTheCarStandsInIt) {
    LevelFixture f;
    // Relies on the joyride scenes having the highest numbers among the stations' scenes.
    f.Load(GetParam().scene, GetParam().level, GetParam().scene >= kJoyrideParkScene ? 1 : 0);
    f.Frames(2);
    EXPECT_FALSE(f.Shown("RefillButton"));
    EXPECT_FALSE(f.Shown("RefillButtonLabel"));
    const cp::Vec3 start = f.Car()->transform().position();
    const auto& t = GetParam().def.trigger;
    f.Teleport({t.x, t.z, 0});
    f.Frames(6);
    EXPECT_TRUE(f.Shown("RefillButton"));
    EXPECT_TRUE(f.Shown("RefillButtonLabel"));
    f.Teleport({start.x, start.z, 0});
    f.Frames(6);
    EXPECT_FALSE(f.Shown("RefillButton"));
}

INSTANTIATE_TEST_SUITE_P(Scenes, FuelStation,
                         ::testing::Values(Station{kCarParkScene, 3, layout::CarParkFuelStation()},
                                           Station{kLotScene, 9, layout::LotFuelStation()},
                                           Station{kCityScene, 11, layout::CityFuelStation()},
                                           Station{kJoyrideGroundScene, 0, layout::GroundFuelStation()}));

TEST(Scenery, TheRatingPromptOpensOverTheCompletePanelEveryThirdLevel) {
    LevelFixture f;
    f.prefs().SetInt(keys::AskEnjoy, 1);  // the level start moves it to 2
    f.Load(kLotScene, 9);
    f.Frames(2);
    EXPECT_FALSE(f.Active("EnjoyPanel"));
    // Standing in each bay in turn completes the level without driving it.
    for (const auto& b : layout::LotBays()) {
        f.Teleport(b.pose);
        f.Frames(6);
    }
    EXPECT_TRUE(f.Shown("PassedBox"));
    EXPECT_TRUE(f.Active("EnjoyPanel"));
    EXPECT_TRUE(f.Shown("NotYetButton"));
    ASSERT_TRUE(f.Press("NotYetButton"));
    EXPECT_FALSE(f.Active("EnjoyPanel"));
    // Closing the prompt starts the count again from 0.
    EXPECT_EQ(f.prefs().GetInt(keys::AskEnjoy), 0);
    EXPECT_TRUE(f.Shown("PassedBox"));
}

}  // namespace
}  // namespace carpark::test
