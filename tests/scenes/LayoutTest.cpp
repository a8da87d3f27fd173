// The layout tables: bays that fit every car of the catalogue, nothing standing in a bay, and
// drives short enough for a careful driver to earn three stars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/CarTable.h"
#include "core/Levels.h"
#include "play/Timer.h"
#include "scenes/LevelLayouts.h"
#include "scenes/Scenery.h"

namespace carpark::test {
namespace {

using namespace layout;

const Pose* FindBay(std::span<const BayDef> bays, std::string_view name) {
    for (const auto& b : bays)
        if (b.name == name) return &b.pose;
    return nullptr;
}

/// How many of a bay's four sensor columns a car footprint touches.
int SensorsCovered(const Pose& bay, const Pose& car, float width, float length) {
    int n = 0;
    for (const cp::Vec3& s : SensorCentres(bay))
        n += Overlap({s.x, s.z, bay.yaw}, kSensors.size.x, kSensors.size.z, car, width, length) ? 1 : 0;
    return n;
}

Pose Offset(const Pose& p, float across, float along, float yawDelta = 0) {
    float r = p.yaw * 3.14159265f / 180.0f;
    return {p.x + std::cos(r) * across + std::sin(r) * along, p.z - std::sin(r) * across + std::cos(r) * along,
            p.yaw + yawDelta};
}

TEST(Layout, CarParkHasTheBaysP1ToP36InNameOrder) {
    auto bays = CarParkBays();
    ASSERT_EQ(bays.size(), 36u);
    for (size_t i = 0; i < bays.size(); ++i) EXPECT_EQ(bays[i].name, "P" + std::to_string(i + 1));
}

TEST(Layout, EveryCarParkedInABayCoversAllFourCornersAndNothingElseDoes) {
    for (BayKind kind : {BayKind::NoseIn, BayKind::Kerbside}) {
        const BaySize bay = SizeOf(kind);
        const Pose centre{10, 20, kind == BayKind::NoseIn ? 0.0f : 90.0f};
        for (const CarInfo& car : kCars) {
            const CarTuning& t = car.tuning;
            const float w = t.size.x, l = t.size.z;
            SCOPED_TRACE(t.name);
            // It fits inside the painted lines...
            EXPECT_LT(w, bay.width - 0.6f);
            EXPECT_LT(l, bay.length - 0.4f);
            // ...and parked in the middle, or a little off, it touches all four corners.
            EXPECT_EQ(SensorsCovered(centre, centre, w, l), 4);
            EXPECT_EQ(SensorsCovered(centre, Offset(centre, 0.3f, 0.5f), w, l), 4);
            EXPECT_EQ(SensorsCovered(centre, Offset(centre, -0.3f, -0.5f, 4.0f), w, l), 4);
            // Standing over the marker, as far as it can cover it, is always enough.
            const BaySize m = MarkerOf(kind);
            const float slackAcross = std::fabs(w - m.width) * 0.5f, slackAlong = std::fabs(l - m.length) * 0.5f;
            for (float sa : {-1.0f, 1.0f})
                for (float sl : {-1.0f, 1.0f})
                    EXPECT_EQ(SensorsCovered(centre, Offset(centre, sa * slackAcross, sl * slackAlong), w, l), 4);
            // Lying across the bay, or half in the aisle, it does not.
            EXPECT_LT(SensorsCovered(centre, Offset(centre, 0, 0, 90.0f), w, l), 4);
            EXPECT_LT(SensorsCovered(centre, Offset(centre, 0, l * 0.5f + 0.5f), w, l), 4);
            EXPECT_LT(SensorsCovered(centre, Offset(centre, w * 0.5f + 0.6f, 0), w, l), 4);
        }
    }
}

/// Everything of a scene that stands on the ground and could block a bay.
struct Footprint {
    std::string what;
    Pose pose;
    float width, length;
};

std::vector<Footprint> Blocks(std::span<const BoxDef> boxes, const char* what) {
    std::vector<Footprint> out;
    for (const auto& b : boxes) out.push_back({what, {b.x, b.z, b.yaw}, b.sx, b.sz});
    return out;
}

void ExpectBaysClear(std::span<const BayDef> bays, std::vector<Footprint> things, std::span<const PropCarDef> props,
                     Rect2 floor) {
    for (const auto& p : props) {
        auto s = scenery::SizeOf(p);
        things.push_back({p.truck ? "truck" : "parked car", p.pose, s.width, s.length});
    }
    for (size_t i = 0; i < bays.size(); ++i) {
        const BaySize a = SizeOf(bays[i].kind);
        for (auto c : Corners(bays[i].pose, a.width, a.length)) {
            EXPECT_GE(c.x, floor.minX) << bays[i].name;
            EXPECT_LE(c.x, floor.maxX) << bays[i].name;
            EXPECT_GE(c.y, floor.minZ) << bays[i].name;
            EXPECT_LE(c.y, floor.maxZ) << bays[i].name;
        }
        for (size_t j = i + 1; j < bays.size(); ++j) {
            const BaySize b = SizeOf(bays[j].kind);
            EXPECT_FALSE(Overlap(bays[i].pose, a.width, a.length, bays[j].pose, b.width, b.length))
                << bays[i].name << " and " << bays[j].name;
        }
        for (const auto& t : things)
            EXPECT_FALSE(Overlap(bays[i].pose, a.width, a.length, t.pose, t.width, t.length))
                << bays[i].name << " and a " << t.what << " at " << t.pose.x << "," << t.pose.z;
    }
}

TEST(Layout, NothingStandsInACarParkBay) {
    auto things = Blocks(CarParkWalls(), "wall");
    for (auto& k : Blocks(CarParkKerbs(), "kerb")) things.push_back(k);
    for (auto& k : Blocks(CarParkPillars(), "pillar")) things.push_back(k);
    auto fuel = CarParkFuelStation().island;
    things.push_back({"pump island", {fuel.x, fuel.z, fuel.yaw}, fuel.sx, fuel.sz});
    ExpectBaysClear(CarParkBays(), things, CarParkProps(), CarParkFloor());
}

TEST(Layout, NothingStandsInALotBay) {
    auto things = Blocks(LotWalls(), "wall");
    for (auto& k : Blocks(LotKerbs(), "kerb")) things.push_back(k);
    auto fuel = LotFuelStation().island;
    things.push_back({"pump island", {fuel.x, fuel.z, fuel.yaw}, fuel.sx, fuel.sz});
    ExpectBaysClear(LotBays(), things, LotProps(), LotFloor());
}

TEST(Layout, EveryCarStartsInTheClear) {
    // The longest and the widest car of the catalogue, with a hand's breadth around it.
    float w = 0, l = 0;
    for (const CarInfo& car : kCars) {
        const CarTuning& t = car.tuning;
        w = std::max(w, t.size.x);
        l = std::max(l, t.size.z);
    }
    w += 0.2f;
    l += 0.2f;
    auto check = [&](const Pose& spawn, std::vector<Footprint> things, std::span<const PropCarDef> props,
                     std::span<const BayDef> bays, const char* where) {
        for (const auto& p : props) {
            auto s = scenery::SizeOf(p);
            things.push_back({"parked vehicle", p.pose, s.width, s.length});
        }
        for (const auto& t : things)
            EXPECT_FALSE(Overlap(spawn, w, l, t.pose, t.width, t.length)) << where << " spawn hits a " << t.what;
        for (const auto& b : bays) EXPECT_LT(SensorsCovered(b.pose, spawn, w, l), 4) << where << " spawn parks " << b.name;
    };
    auto park = Blocks(CarParkWalls(), "wall");
    for (auto& k : Blocks(CarParkKerbs(), "kerb")) park.push_back(k);
    for (auto& k : Blocks(CarParkPillars(), "pillar")) park.push_back(k);
    for (const LevelInfo& level : kLevels)
        if (level.kind == LevelKind::CarPark)
            check(CarParkSpawn(level.number), park, CarParkProps(), CarParkBays(), "car park");
    check(CarParkJoyrideSpawn(), park, CarParkProps(), CarParkBays(), "car park joyride");
    auto lot = Blocks(LotWalls(), "wall");
    for (auto& k : Blocks(LotKerbs(), "kerb")) lot.push_back(k);
    check(LotSpawn(), lot, LotProps(), LotBays(), "lot");
    std::vector<Footprint> city;
    for (const auto& b : CityBuildings()) city.push_back({"building", {b.x, b.z, b.yaw}, b.sx, b.sz});
    for (const auto& t : CityTrees()) city.push_back({"tree", t, 0.4f, 0.4f});
    for (int level = kFirstRouteLevel; level < kLevelCount; ++level) {
        check(CitySpawn(level), city, {}, {}, "city");
        // Not already inside its first checkpoint gate.
        const Pose first = CityCheckpoint(FindLevel(level)->firstCheckpoint);
        EXPECT_FALSE(Overlap(CitySpawn(level), w, l, first, kCarriageway, 1.0f)) << level;
    }
    auto ground = GroundWalls();
    std::vector<Footprint> open = Blocks(ground, "wall");
    for (const auto& c : GroundCones()) open.push_back({"cone", c, 0.4f, 0.4f});
    check(GroundSpawn(), open, {}, {}, "proving ground");
}

TEST(Layout, CityBaysLieOnTheKerbClearOfBuildingsTreesAndJunctions) {
    std::vector<Footprint> things;
    for (const auto& b : CityBuildings()) things.push_back({"building", {b.x, b.z, b.yaw}, b.sx, b.sz});
    for (const auto& t : CityTrees()) things.push_back({"tree", t, 0.4f, 0.4f});
    const BaySize bay = SizeOf(BayKind::Kerbside);
    for (int level = kFirstRouteLevel; level < kLevelCount; ++level) {
        const Pose p = CityFinalBay(level);
        for (const auto& t : things)
            EXPECT_FALSE(Overlap(p, bay.width, bay.length, t.pose, t.width, t.length)) << level << " " << t.what;
        // Room to swing in: no tree on either pavement beside the bay.
        for (const auto& t : CityTrees())
            EXPECT_GT(std::hypot(t.x - p.x, t.z - p.z), bay.length * 0.5f + kCarriageway) << "level " << level << " tree";
        // On a carriageway: within 7 m of a street centreline one way, well inside a block the other.
        for (auto c : Corners(p, bay.width, bay.length)) {
            auto offLine = [](float v) {
                float m = std::fmod(v + kStreetPitch * 10, kStreetPitch);
                return std::min(m, kStreetPitch - m);
            };
            float dx = offLine(c.x), dz = offLine(c.y);
            EXPECT_LE(std::min(dx, dz), kCarriageway * 0.5f + 0.01f) << "level " << level;
            EXPECT_GT(std::max(dx, dz), kCarriageway * 0.5f) << "level " << level << " sits in a junction";
        }
    }
}

TEST(Layout, CityRouteHoldsEveryCheckpointAndEachLevelsBayEndsItsStretch) {
    EXPECT_GE(CityRouteLength(), kCheckpointLead + kCheckpointSpacing * (kRouteCheckpoints + 1));
    for (int level = kFirstRouteLevel; level < kLevelCount; ++level) {
        const int end = RouteStretchEnd(level);
        const Pose last = CityCheckpoint(end - 1), bay = CityFinalBay(level);
        // The bay is the next thing after the stretch's last checkpoint: closer to it than to any
        // checkpoint before it.
        float toLast = std::hypot(bay.x - last.x, bay.z - last.z);
        EXPECT_LT(toLast, kCheckpointSpacing * 1.5f) << level;
        if (end >= 2) {
            const Pose before = CityCheckpoint(end - 2);
            EXPECT_LT(toLast, std::hypot(bay.x - before.x, bay.z - before.z)) << level;
        }
    }
}

// A careful driver: 4 m/s along the aisles (detours around rows counted by walking the
// Manhattan distance), 30 s to get into each bay. Three stars need more than 100 s left.
constexpr float kCarefulSpeed = 4.0f;
constexpr float kPerBay = 30.0f;

TEST(Layout, EveryCarParkLevelFitsItsTimeBudgetWithAHundredSecondsToSpare) {
    for (const LevelInfo& info : kLevels) {
        if (info.kind != LevelKind::CarPark) continue;
        const int level = info.number;
        auto order = StageOneOrder(level);
        Pose at = CarParkSpawn(level);
        float seconds = 0;
        for (auto name : order) {
            const Pose* b = FindBay(CarParkBays(), name);
            ASSERT_NE(b, nullptr) << name;
            seconds += (std::fabs(b->x - at.x) + std::fabs(b->z - at.z)) / kCarefulSpeed + kPerBay;
            at = *b;
        }
        EXPECT_LT(seconds, static_cast<float>(Timer::BudgetFor(level, 0) - 100)) << "level " << level;
        // And the first bay is close to where the car starts.
        const Pose* first = FindBay(CarParkBays(), order.front());
        EXPECT_LT(std::hypot(first->x - CarParkSpawn(level).x, first->z - CarParkSpawn(level).z), 30.0f) << level;
    }
}

TEST(Layout, EveryCityLevelFitsItsTimeBudgetWithAHundredSecondsToSpare) {
    for (int level = kFirstRouteLevel; level < kLevelCount; ++level) {
        const int start = FindLevel(level)->firstCheckpoint;
        const int end = RouteStretchEnd(level);
        // Along the route at city speed (8 m/s) plus 5 s per corner and one kerbside park.
        float metres = 9.0f + kCheckpointSpacing * static_cast<float>(end - start);
        int corners = 0;
        for (int i = start + 1; i < end; ++i)
            if (std::fabs(CityCheckpoint(i).yaw - CityCheckpoint(i - 1).yaw) > 1.0f) ++corners;
        float seconds = metres / 8.0f + 5.0f * static_cast<float>(corners) + kPerBay;
        EXPECT_LT(seconds, static_cast<float>(Timer::BudgetFor(level, 0) - 100)) << "level " << level;
    }
}

}  // namespace
}  // namespace carpark::test
