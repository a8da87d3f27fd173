// The car drives off from its spawn along the way it faces, through the real controls.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/Keys.h"
#include "platform/input/Input.h"
#include "scenes/LevelFixture.h"

namespace carpark::test {
namespace {

struct Start {
    int scene, level, joyride;
    layout::Pose spawn;
};

class DriveOff : public ::testing::TestWithParam<Start> {};

TEST_P(DriveOff, AlongTheAisleOrStreetItFacesWithoutAHit) {
    const Start s = GetParam();
    LevelFixture f;
    f.Load(s.scene, s.level, s.joyride);
    if (s.level == 0 && s.scene == kCarParkScene) {
        ASSERT_TRUE(f.Press("TutorialCloseButton"));
    }
    f.Frames(30);
    const cp::Vec3 from = f.Car()->transform().position();
    ASSERT_TRUE(f.Press("StartEngineButton"));
    f.Frames(30);
    ASSERT_TRUE(f.Press("DriveButton"));
    f.Frames(5);
    auto& ui = f.scene().System<cp::UiSystem>();
    ASSERT_TRUE(ui.Down(*f.Any("GasPedal")));
    f.Frames(90);
    ui.Up(*f.Any("GasPedal"));
    ASSERT_TRUE(ui.Down(*f.Any("BrakePedal")));
    f.Frames(120);
    ui.Up(*f.Any("BrakePedal"));
    const cp::Vec3 to = f.Car()->transform().position();
    const float yaw = s.spawn.yaw * 3.14159265f / 180.0f;
    const float ahead = (to.x - from.x) * std::sin(yaw) + (to.z - from.z) * std::cos(yaw);
    const float aside = (to.x - from.x) * std::cos(yaw) - (to.z - from.z) * std::sin(yaw);
    EXPECT_GT(ahead, 2.0f);
    EXPECT_LT(std::fabs(aside), 1.0f);
    EXPECT_EQ(f.prefs().GetFloat(keys::Health), 100.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::Lost), 0);
}

INSTANTIATE_TEST_SUITE_P(Spawns, DriveOff,
                         ::testing::Values(Start{kCarParkScene, 0, 0, layout::CarParkSpawn(0)},
                                           Start{kCarParkScene, 4, 0, layout::CarParkSpawn(4)},
                                           Start{kCarParkScene, 6, 0, layout::CarParkSpawn(6)},
                                           Start{kLotScene, 9, 0, layout::LotSpawn()},
                                           Start{kCityScene, 13, 0, layout::CitySpawn(13)},
                                           Start{kJoyrideGroundScene, 0, 1, layout::GroundSpawn()}));

// Writes down which wall-tagged collider each hit of the car came from.
class WallHits : public cp::Component {
public:
    std::map<const cp::Collider*, int> perCollider;
    int total = 0;
    void OnCollisionEnter(const cp::Collision& c) override {
        if (c.tag() != "Wall") return;
        ++perCollider[c.collider];
        ++total;
    }
};

TEST(Bumps, ACarThatBouncesOffAKerbIsHitOnceByIt) {
    // Full right lock from the spawn of the fourth car-park level: the car climbs the kerb by the
    // end wall at a parking speed, its body drops back onto the kerb a third of a second later.
    LevelFixture f;
    f.Load(kCarParkScene, 3);
    f.Frames(30);
    ASSERT_TRUE(f.Press("StartEngineButton"));
    f.Frames(3);
    auto& hits = f.Car()->AddComponent<WallHits>();
    ASSERT_TRUE(f.scene().System<cp::UiSystem>().Down(*f.Any("GasPedal")));
    f.engine.input().SetKey(cp::Key::D, true);
    f.Frames(300);
    ASSERT_GE(hits.total, 1) << "it met the kerb";
    for (const auto& [collider, n] : hits.perCollider) EXPECT_EQ(n, 1) << collider->gameObject().name();
    EXPECT_EQ(f.prefs().GetFloat(keys::Health), 100.0f - 20.0f * static_cast<float>(hits.total));
}

}  // namespace
}  // namespace carpark::test
