// The city's map: where it puts the next checkpoint, the bay, the streets and the car's arrow,
// measured on screen against the objects of the level themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CityMinimap.h"
#include "scenes/LevelFixture.h"
#include "scenes/LevelLayouts.h"

namespace carpark::test {
namespace {

struct MapFixture {
    LevelFixture f;
    CityMinimap* map = nullptr;
    explicit MapFixture(int scene = kCityScene, int level = 11, int joyride = 0) {
        f.Load(scene, level, joyride);
        f.Frames(2);
        cp::GameObject* canvas = f.Any("CityMapCanvas");
        map = canvas ? canvas->GetComponent<CityMinimap>() : nullptr;
    }
    cp::Rect RectOf(const std::string& name) {
        return f.Any(name)->GetComponent<cp::RectTransform>()->WorldRect(f.scene().System<cp::UiSystem>().frame());
    }
    bool Drawn(const std::string& name) { return f.Shown(name) && f.Any(name)->GetComponent<cp::Image>()->enabled(); }
    /// Canvas units per metre of ground.
    float Scale() const { return map->side / (2.0f * map->radius); }
    /// Where the dot is from the car's arrow, in metres east and north.
    cp::Vec2 DotFromCar() {
        const cp::Vec2 dot = RectOf("CityMapTarget").center(), car = RectOf("CityMapCar").center();
        return {(dot.x - car.x) / Scale(), -(dot.y - car.y) / Scale()};
    }
    cp::Vec2 CarGround() {
        const cp::Vec3 p = f.Car()->transform().position();
        return {p.x, p.z};
    }
    cp::Vec2 Ground(const std::string& object) {
        const cp::Vec3 p = f.Any(object)->transform().position();
        return {p.x, p.z};
    }
};

TEST(CityMinimap, TheDotIsTheNextCheckpointThenTheBayAndHoldsToTheEdgeWhenFar) {
    MapFixture m;
    ASSERT_NE(m.map, nullptr);
    ASSERT_TRUE(m.f.Shown("CityMap"));
    const int level = 11, first = FindLevel(level)->firstCheckpoint;

    // Near: the dot stands where the checkpoint shown in the level stands, as seen from the car.
    for (int next : {first, first + 1}) {
        SCOPED_TRACE(next);
        ASSERT_EQ(m.f.prefs().GetInt(keys::BigCityCheckpoint), next);
        const std::string shown = "Checkpoint" + std::to_string(next);
        ASSERT_TRUE(m.f.Active(shown));
        ASSERT_TRUE(m.Drawn("CityMapTarget"));
        const cp::Vec2 want = m.Ground(shown), car = m.CarGround(), got = m.DotFromCar();
        ASSERT_LT(std::hypot(want.x - car.x, want.y - car.y), m.map->radius * 0.8f);
        EXPECT_NEAR(got.x, want.x - car.x, 0.5f);
        EXPECT_NEAR(got.y, want.y - car.y, 0.5f);
        // Through it: the dot moves on to the next one.
        const layout::Pose p = layout::CityCheckpoint(next);
        m.f.Teleport({p.x, p.z, p.yaw});
        m.f.Frames(6);
    }

    // Far: the car taken across the city; the dot sits on the map's edge, pointing the way.
    m.f.Teleport({300, 300, 0});
    m.f.Frames(3);
    {
        const cp::Vec2 want = m.Ground("Checkpoint" + std::to_string(first + 2)), car = m.CarGround(), got = m.DotFromCar();
        const cp::Rect frame = m.RectOf("CityMap"), dot = m.RectOf("CityMapTarget");
        EXPECT_NEAR(std::atan2(got.y, got.x), std::atan2(want.y - car.y, want.x - car.x), 0.02f);
        const float toEdge = std::min(
            {dot.x - frame.x, dot.y - frame.y, frame.x + frame.w - (dot.x + dot.w), frame.y + frame.h - (dot.y + dot.h)});
        EXPECT_NEAR(toEdge, 0.0f, 0.5f) << "the dot keeps to the map's edge";
    }

    // Every checkpoint of the stretch passed: the dot is the level's bay.
    m.f.prefs().SetInt(keys::BigCityCheckpoint, RouteStretchEnd(level));
    const layout::Pose bay = layout::CityFinalBay(level);
    m.f.Teleport({bay.x - 20, bay.z, 90});
    m.f.Frames(2);
    const cp::Vec2 want = m.Ground("CityBay" + std::to_string(level)), car = m.CarGround(), got = m.DotFromCar();
    EXPECT_NEAR(got.x, want.x - car.x, 0.5f);
    EXPECT_NEAR(got.y, want.y - car.y, 0.5f);
}

TEST(CityMinimap, TheCarsArrowTurnsWithItAndTheStreetsStayInsideTheMap) {
    MapFixture m;
    ASSERT_NE(m.map, nullptr);
    struct Case {
        float yaw;       // the car's heading, clockwise from north
        float rotation;  // the arrow's: positive turns it anticlockwise on screen
    };
    for (const Case c : {Case{0, 0}, Case{90, -90}, Case{180, 180}, Case{270, 90}}) {
        SCOPED_TRACE(c.yaw);
        // At a junction: streets both ways under the car.
        m.f.Teleport({128, 64, c.yaw});
        m.f.Frames(2);
        const float r = m.f.Any("CityMapCar")->GetComponent<cp::RectTransform>()->rotation;
        EXPECT_NEAR(std::remainder(r - c.rotation, 360.0f), 0.0f, 1.0f);

        const cp::Rect frame = m.RectOf("CityMap");
        const cp::Vec2 car = m.RectOf("CityMapCar").center();
        int under = 0, drawn = 0;
        for (int i = 0; i < 2 * layout::kStreetLines; ++i) {
            const std::string name = "CityMapStreet" + std::to_string(i);
            if (!m.Drawn(name)) continue;
            ++drawn;
            const cp::Rect s = m.RectOf(name);
            EXPECT_GE(s.x, frame.x - 0.01f) << name;
            EXPECT_GE(s.y, frame.y - 0.01f) << name;
            EXPECT_LE(s.x + s.w, frame.x + frame.w + 0.01f) << name;
            EXPECT_LE(s.y + s.h, frame.y + frame.h + 0.01f) << name;
            under += car.x >= s.x && car.x <= s.x + s.w && car.y >= s.y && car.y <= s.y + s.h;
        }
        EXPECT_EQ(under, 2) << "the car stands where two streets cross";
        // 80 m each way of (128, 64): the streets x = 64, 128, 192 and z = 0, 64, 128.
        EXPECT_EQ(drawn, 6);
    }
}

TEST(CityMinimap, FreeDriveShowsTheStreetsAndTheCarButNoRoute) {
    MapFixture m(kJoyrideCityScene, 0, 1);
    ASSERT_NE(m.map, nullptr);
    EXPECT_TRUE(m.f.Shown("CityMap"));
    EXPECT_FALSE(m.Drawn("CityMapTarget"));
    EXPECT_FALSE(m.Drawn("CityMapRoute0"));
    EXPECT_TRUE(m.f.Shown("CityMapCar"));
}

}  // namespace
}  // namespace carpark::test
