#include "scenes/LevelLayouts.h"

#include <algorithm>
#include <cmath>

#include "core/Levels.h"

namespace carpark::layout {

namespace {

constexpr float kPi = 3.14159265358979f;
float Rad(float deg) { return deg * kPi / 180.0f; }
cp::Vec2 Forward2(float yaw) { return {std::sin(Rad(yaw)), std::cos(Rad(yaw))}; }
cp::Vec2 Right2(float yaw) { return {std::cos(Rad(yaw)), -std::sin(Rad(yaw))}; }

// ---- car park -------------------------------------------------------------------------------
// Two aisles run east-west (z = 0 and z = 19.6), joined at both ends by connectors (x = ±55).
// Nose-in rows line aisle 1 on both sides and aisle 2 on its south side; the north side of
// aisle 2 and the east wall of the east connector are kerbside bays for parallel parking.
// Nose-in bays sit on a 3 m grid.
constexpr float RowX(int k) { return -48.5f + 3.0f * static_cast<float>(k); }
constexpr float kRowN1 = 6.5f;    // north of aisle 1, entered heading north
constexpr float kRowS1 = -6.5f;   // south of aisle 1, entered heading south
constexpr float kRowS2 = 13.1f;   // south of aisle 2, entered heading south
constexpr float kKerbN2 = 24.6f;  // kerbside along the north wall
// N1 and S2 stand back to back with a 0.6 m divider (kerb and pillars) between them.
constexpr float kDivider = 9.8f;
constexpr float kKerbE = 60.0f;  // kerbside along the east wall

constexpr BayDef N1(std::string_view n, int k) { return {n, {RowX(k), kRowN1, 0}, BayKind::NoseIn}; }
constexpr BayDef S1(std::string_view n, int k) { return {n, {RowX(k), kRowS1, 180}, BayKind::NoseIn}; }
constexpr BayDef S2(std::string_view n, int k) { return {n, {RowX(k), kRowS2, 180}, BayKind::NoseIn}; }
constexpr BayDef KN(std::string_view n, float x) { return {n, {x, kKerbN2, 90}, BayKind::Kerbside}; }
constexpr BayDef KE(std::string_view n, float z) { return {n, {kKerbE, z, 180}, BayKind::Kerbside}; }

const BayDef kCarParkBays[kCarParkBayCount] = {
    N1("P1", 2),    N1("P2", 5),                                  // level 0
    S2("P3", 8),    S2("P4", 10),  S2("P5", 12),  S2("P6", 2),    // level 1 (with P7)
    KN("P7", -30),  KN("P8", -38), KN("P9", -46), S2("P10", 5),   // level 2 (with P15)
    N1("P11", 8),   N1("P12", 10), S1("P13", 12), S1("P14", 14),  // level 3 (with P16)
    KN("P15", -22), N1("P16", 16), S2("P17", 15), KN("P18", -6),  // level 4 ...
    KN("P19", -14), KN("P20", 2),  KN("P21", 10),                 //
    KN("P22", 18),  KN("P23", 26), KN("P24", 34), S2("P25", 28),  // level 5
    S2("P26", 30),  S2("P27", 32), KN("P28", 42),                 //
    KN("P29", 50),  KE("P30", 13), N1("P31", 31), N1("P32", 23),  // level 6, among trucks
    N1("P33", 27),  S1("P34", 29), KE("P35", 4),  S1("P36", 25),  //
};

// Level 0 and 3 start at the west end of aisle 1, the others on aisle 2 near their first bay.
const Pose kCarParkSpawns[9] = {
    {-53, 0, 90},   {-53, 19.6f, 90}, {-53, 19.6f, 90}, {-53, 0, 90}, {-15, 19.6f, 90},
    {8, 19.6f, 90}, {40, 19.6f, 90},  {-53, 19.6f, 90}, {-53, 0, 90},
};

const BoxDef kCarParkWalls[] = {
    {1.5f, -9.75f, 122.0f, 1.2f, 0.5f},  // south
    {1.5f, 26.35f, 122.0f, 1.2f, 0.5f},  // north
    {-59.25f, 8.3f, 0.5f, 1.2f, 36.6f},  // west
    {62.25f, 8.3f, 0.5f, 1.2f, 36.6f},   // east
};

const BoxDef kCarParkKerbs[] = {
    {-0.5f, kDivider, 99.0f, 0.15f, 0.3f},  // between the back-to-back rows
    // Row ends, half a metre clear of the end bays: a wide minibus straightening up in the last
    // bay must not scrape them.
    {-50.65f, kDivider, 0.3f, 0.15f, 12.6f},
    {49.65f, kDivider, 0.3f, 0.15f, 12.6f},
    {-50.65f, -6.5f, 0.3f, 0.15f, 6.0f},
    {49.65f, -6.5f, 0.3f, 0.15f, 6.0f},
};

// In the middle divider, on bay grid lines.
const BoxDef kCarParkPillars[] = {
    {-50.0f, kDivider, 0.5f, 3.0f, 0.5f}, {-26.0f, kDivider, 0.5f, 3.0f, 0.5f}, {-2.0f, kDivider, 0.5f, 3.0f, 0.5f},
    {22.0f, kDivider, 0.5f, 3.0f, 0.5f},  {46.0f, kDivider, 0.5f, 3.0f, 0.5f},
};

constexpr PropCarDef Car(float x, float z, float yaw, int variant) { return {{x, z, yaw}, false, variant}; }
constexpr PropCarDef Truck(float x, float z, float yaw, int colour) { return {{x, z, yaw}, true, colour}; }

// The trucks flank every nose-in bay of level 6 ("don't mind the trucks")...
const PropCarDef kCarParkProps[] = {
    Truck(RowX(22), kRowN1, 0, 0),
    Truck(RowX(24), kRowN1, 0, 1),
    Truck(RowX(26), kRowN1, 0, 2),
    Truck(RowX(28), kRowN1, 0, 0),
    Truck(RowX(30), kRowN1, 0, 1),
    Truck(RowX(32), kRowN1, 0, 2),
    Truck(RowX(24), kRowS1, 180, 1),
    Truck(RowX(26), kRowS1, 180, 2),
    Truck(RowX(28), kRowS1, 180, 0),
    Truck(RowX(30), kRowS1, 180, 1),
    // and the kerbside pair on the east wall is parallel parking between two more.
    Truck(kKerbE, 20.2f, 180, 2),
    Truck(kKerbE, -3.0f, 180, 0),
    Car(RowX(0), kRowN1, 0, 3),
    Car(RowX(12), kRowN1, 180, 7),
    Car(RowX(3), kRowS1, 180, 5),
    Car(RowX(7), kRowS1, 0, 10),
    Car(RowX(18), kRowS1, 180, 1),
    Car(RowX(0), kRowS2, 180, 8),
    Car(RowX(20), kRowS2, 0, 4),
    Car(RowX(24), kRowS2, 180, 6),
};

// ---- lot --------------------------------------------------------------------------------------
// One aisle (z = 0) between two nose-in rows, an open turning area at the east end.
constexpr float LotX(int k) { return -16.5f + 3.0f * static_cast<float>(k); }

const BayDef kLotBays[] = {
    {"P1", {LotX(1), 6.5f, 0}, BayKind::NoseIn},    {"P2", {LotX(4), 6.5f, 0}, BayKind::NoseIn},
    {"P3", {LotX(7), 6.5f, 0}, BayKind::NoseIn},    {"P4", {LotX(10), 6.5f, 0}, BayKind::NoseIn},
    {"P5", {LotX(2), -6.5f, 180}, BayKind::NoseIn}, {"P6", {LotX(5), -6.5f, 180}, BayKind::NoseIn},
    {"P7", {LotX(8), -6.5f, 180}, BayKind::NoseIn}, {"P8", {LotX(11), -6.5f, 180}, BayKind::NoseIn},
};

const BoxDef kLotWalls[] = {
    {-2.0f, -9.75f, 57.0f, 1.2f, 0.5f},
    {-2.0f, 9.75f, 57.0f, 1.2f, 0.5f},
    {-30.25f, 0.0f, 0.5f, 1.2f, 20.0f},
    {26.25f, 0.0f, 0.5f, 1.2f, 20.0f},
};

const BoxDef kLotKerbs[] = {
    {-18.15f, 6.5f, 0.3f, 0.15f, 6.0f},
    {-18.15f, -6.5f, 0.3f, 0.15f, 6.0f},
    {18.15f, 6.5f, 0.3f, 0.15f, 6.0f},
    {18.15f, -6.5f, 0.3f, 0.15f, 6.0f},
};

const PropCarDef kLotProps[] = {
    Car(LotX(0), 6.5f, 0, 2),    Car(LotX(5), 6.5f, 180, 9), Car(LotX(9), 6.5f, 0, 11),
    Car(LotX(3), -6.5f, 180, 6), Car(LotX(7), -6.5f, 0, 12),
};

// ---- city -------------------------------------------------------------------------------------
// A serpentine over the grid of streets: east along row 0, north, west along row 1, ...
const cp::Vec2 kRouteCorners[] = {
    {0, 0},     {320, 0}, {320, 64}, {0, 64},    {0, 128},   {320, 128},
    {320, 192}, {0, 192}, {0, 256},  {320, 256}, {320, 320}, {0, 320},
};

constexpr float kGridMax = kStreetPitch * static_cast<float>(kStreetLines - 1);

float Yaw2(cp::Vec2 d) {
    float y = std::atan2(d.x, d.y) * 180.0f / kPi;
    return y < 0 ? y + 360.0f : y;
}

/// The route level nearest to a number (free drive and odd numbers place like a route level).
int RouteLevel(int level) { return std::clamp(level, kFirstRouteLevel, kLevelCount - 1); }

/// True when a kerbside bay centred at route distance s keeps clear of every junction (the
/// kerb has gaps there) and of the route's corners.
bool KerbClear(float s, float halfLength) {
    // Junction centres and corners all lie on multiples of the street pitch along the route.
    float m = std::fmod(s, kStreetPitch);
    float clear = kCarriageway * 0.5f + kSidewalk * 0.5f + halfLength;
    return m >= clear && m <= kStreetPitch - clear;
}

}  // namespace

BaySize SizeOf(BayKind kind) {
    // Long enough for the longest car of the catalogue; kerbside bays leave room to manoeuvre.
    return kind == BayKind::NoseIn ? BaySize{3.0f, 6.0f} : BaySize{3.0f, 7.5f};
}

BaySize MarkerOf(BayKind kind) {
    const BaySize bay = SizeOf(kind);
    return {bay.width - 0.8f, std::min(bay.length - 0.4f, 4.0f)};
}

cp::Quat YawRotation(float yawDeg) { return cp::Quat::AngleAxis(yawDeg, cp::Vec3::Up()); }

std::array<cp::Vec3, 4> SensorCentres(const Pose& bay) {
    cp::Vec2 f = Forward2(bay.yaw), r = Right2(bay.yaw);
    auto at = [&](float across, float along) {
        return cp::Vec3{bay.x + r.x * across + f.x * along, kSensors.centreY, bay.z + r.y * across + f.y * along};
    };
    const float a = kSensors.halfAcross, l = kSensors.halfAlong;
    return {at(-a, l), at(a, l), at(a, -l), at(-a, -l)};
}

std::array<cp::Vec2, 4> Corners(const Pose& p, float width, float length) {
    cp::Vec2 f = Forward2(p.yaw), r = Right2(p.yaw);
    auto at = [&](float across, float along) {
        return cp::Vec2{p.x + r.x * across + f.x * along, p.z + r.y * across + f.y * along};
    };
    const float a = width * 0.5f, l = length * 0.5f;
    return {at(-a, l), at(a, l), at(a, -l), at(-a, -l)};
}

bool Overlap(const Pose& a, float wa, float la, const Pose& b, float wb, float lb) {
    auto ca = Corners(a, wa, la), cb = Corners(b, wb, lb);
    const cp::Vec2 axes[4] = {Forward2(a.yaw), Right2(a.yaw), Forward2(b.yaw), Right2(b.yaw)};
    for (const cp::Vec2& ax : axes) {
        float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
        for (auto& c : ca) {
            float d = c.x * ax.x + c.y * ax.y;
            minA = std::min(minA, d);
            maxA = std::max(maxA, d);
        }
        for (auto& c : cb) {
            float d = c.x * ax.x + c.y * ax.y;
            minB = std::min(minB, d);
            maxB = std::max(maxB, d);
        }
        // Touching edges do not count: painted neighbours share a line.
        if (maxA <= minB + 1e-3f || maxB <= minA + 1e-3f) return false;
    }
    return true;
}

std::span<const BayDef> CarParkBays() { return kCarParkBays; }
Pose CarParkSpawn(int level) { return kCarParkSpawns[std::clamp(level, 0, 8)]; }
Pose CarParkJoyrideSpawn() { return {-53, 0, 90}; }
std::span<const BoxDef> CarParkWalls() { return kCarParkWalls; }
std::span<const BoxDef> CarParkKerbs() { return kCarParkKerbs; }
std::span<const BoxDef> CarParkPillars() { return kCarParkPillars; }
std::span<const PropCarDef> CarParkProps() { return kCarParkProps; }
FuelStationDef CarParkFuelStation() {
    // At the west end of the middle divider; the trigger covers the west connector beside it.
    return {{-52.0f, kDivider, 1.2f, 0.3f, 3.0f}, {-55.5f, kDivider, 5.0f, 2.0f, 6.0f}};
}
std::vector<Pose> CarParkRowSlots() {
    std::vector<Pose> out;
    for (int k = 0; k < 33; ++k) {
        out.push_back({RowX(k), kRowN1, 0});
        out.push_back({RowX(k), kRowS1, 180});
        out.push_back({RowX(k), kRowS2, 180});
    }
    return out;
}

Rect2 CarParkFloor() { return {-59.0f, -9.5f, 62.0f, 26.1f}; }

std::vector<std::string_view> StageOneOrder(int level) {
    static_assert(std::size(kCarParkBays) == static_cast<size_t>(kCarParkBayCount));
    std::vector<std::string_view> out;
    const LevelInfo* l = FindLevel(level);
    if (!l || l->kind != LevelKind::CarPark) return out;
    for (int n : l->bayOrder) out.push_back(kCarParkBays[n - 1].name);
    return out;
}

std::span<const BayDef> LotBays() { return kLotBays; }
Pose LotSpawn() { return {-26, 0, 90}; }
std::span<const BoxDef> LotWalls() { return kLotWalls; }
std::span<const BoxDef> LotKerbs() { return kLotKerbs; }
std::span<const PropCarDef> LotProps() { return kLotProps; }
FuelStationDef LotFuelStation() { return {{-24.0f, 8.6f, 4.0f, 0.3f, 1.2f}, {-24.0f, 5.5f, 6.0f, 2.0f, 3.0f}}; }
std::vector<Pose> LotRowSlots() {
    std::vector<Pose> out;
    for (int k = 0; k < 12; ++k) {
        out.push_back({LotX(k), 6.5f, 0});
        out.push_back({LotX(k), -6.5f, 180});
    }
    return out;
}

Rect2 LotFloor() { return {-30.0f, -9.5f, 26.0f, 9.5f}; }

std::span<const cp::Vec2> CityRouteCorners() { return kRouteCorners; }

float CityRouteLength() {
    float len = 0;
    for (size_t i = 1; i < std::size(kRouteCorners); ++i) {
        cp::Vec2 d{kRouteCorners[i].x - kRouteCorners[i - 1].x, kRouteCorners[i].y - kRouteCorners[i - 1].y};
        len += std::sqrt(d.x * d.x + d.y * d.y);
    }
    return len;
}

Pose CityRouteAt(float s) {
    s = std::max(0.0f, s);
    for (size_t i = 1; i < std::size(kRouteCorners); ++i) {
        cp::Vec2 a = kRouteCorners[i - 1], b = kRouteCorners[i];
        cp::Vec2 d{b.x - a.x, b.y - a.y};
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (s <= len || i + 1 == std::size(kRouteCorners)) {
            float t = std::min(s, len) / len;
            return {a.x + d.x * t, a.y + d.y * t, Yaw2(d)};
        }
        s -= len;
    }
    return {};
}

Pose CityCheckpoint(int i) {
    return CityRouteAt(kCheckpointLead + kCheckpointSpacing * static_cast<float>(std::clamp(i, 0, kRouteCheckpoints - 1)));
}

Pose CityFinalBay(int level) {
    const int end = RouteStretchEnd(RouteLevel(level));
    // Halfway between the last checkpoint of the stretch and the next one, moved along the
    // kerb to the nearest spot clear of a junction.
    float want = kCheckpointLead + kCheckpointSpacing * (static_cast<float>(end) - 0.5f);
    float half = SizeOf(BayKind::Kerbside).length * 0.5f;
    float s = want;
    for (float step = 0; step < kStreetPitch; step += 0.5f) {
        if (KerbClear(want - step, half)) {
            s = want - step;
            break;
        }
        if (KerbClear(want + step, half)) {
            s = want + step;
            break;
        }
    }
    Pose p = CityRouteAt(s);
    cp::Vec2 r = Right2(p.yaw);
    float off = kCarriageway * 0.5f - SizeOf(BayKind::Kerbside).width * 0.5f;
    return {p.x + r.x * off, p.z + r.y * off, p.yaw};
}

Pose CitySpawn(int level) {
    const int first = FindLevel(RouteLevel(level))->firstCheckpoint;
    float s = kCheckpointLead + kCheckpointSpacing * static_cast<float>(first) - 9.0f;
    Pose p = CityRouteAt(s);
    cp::Vec2 r = Right2(p.yaw);
    const float lane = kCarriageway * 0.25f;  // middle of the right-hand lane
    return {p.x + r.x * lane, p.z + r.y * lane, p.yaw};
}

std::vector<BoxDef> CityBuildings() {
    std::vector<BoxDef> out;
    const float inset = kCarriageway * 0.5f + kSidewalk + 1.0f;
    const float side = kStreetPitch - 2.0f * inset;
    for (int i = 0; i + 1 < kStreetLines; ++i)
        for (int j = 0; j + 1 < kStreetLines; ++j) {
            float cx = kStreetPitch * (static_cast<float>(i) + 0.5f);
            float cz = kStreetPitch * (static_cast<float>(j) + 0.5f);
            float h = 12.0f + 6.0f * static_cast<float>((i * 7 + j * 13) % 5);
            out.push_back({cx, cz, side, h, side});
        }
    return out;
}

std::vector<Pose> CityTrees() {
    std::vector<Pose> out;
    const float off = kCarriageway * 0.5f + kSidewalk * 0.5f;
    // No tree near a final bay, on either pavement: a long car swings wide, across the street
    // and over the kerb, to park there.
    std::vector<Pose> bays;
    for (int l = kFirstRouteLevel; l < kLevelCount; ++l) bays.push_back(CityFinalBay(l));
    const float keepOut = SizeOf(BayKind::Kerbside).length * 0.5f + kCarriageway;
    auto plant = [&](float x, float z) {
        for (const Pose& b : bays)
            if (std::hypot(x - b.x, z - b.z) < keepOut) return;
        out.push_back({x, z, 0});
    };
    for (int i = 0; i + 1 < kStreetLines; ++i)
        for (int j = 0; j + 1 < kStreetLines; ++j) {
            float x0 = kStreetPitch * static_cast<float>(i), z0 = kStreetPitch * static_cast<float>(j);
            for (float t : {20.0f, 32.0f, 44.0f}) {
                plant(x0 + t, z0 + off);
                plant(x0 + t, z0 + kStreetPitch - off);
                plant(x0 + off, z0 + t);
                plant(x0 + kStreetPitch - off, z0 + t);
            }
        }
    return out;
}

std::vector<BoxDef> CityWalls() {
    const float lo = -12.0f, hi = kGridMax + 12.0f, mid = kGridMax * 0.5f, span = hi - lo + 1.0f;
    return {
        {mid, lo - 0.25f, span, 2.0f, 0.5f},
        {mid, hi + 0.25f, span, 2.0f, 0.5f},
        {lo - 0.25f, mid, 0.5f, 2.0f, span},
        {hi + 0.25f, mid, 0.5f, 2.0f, span},
    };
}

FuelStationDef CityFuelStation() {
    // On the outer sidewalk of the first street; the trigger covers its right-hand lane.
    return {{112.0f, -8.5f, 4.0f, 0.3f, 1.2f}, {112.0f, -4.0f, 6.0f, 2.0f, 5.0f}};
}

Pose GroundSpawn() { return {0, -80, 0}; }

std::vector<BoxDef> GroundWalls() {
    return {
        {0, -100.25f, 201.0f, 1.2f, 0.5f},
        {0, 100.25f, 201.0f, 1.2f, 0.5f},
        {-100.25f, 0, 0.5f, 1.2f, 201.0f},
        {100.25f, 0, 0.5f, 1.2f, 201.0f},
    };
}

std::vector<Pose> GroundCones() {
    std::vector<Pose> out;
    for (int k = 0; k < 8; ++k) out.push_back({0, -40.0f + 12.0f * static_cast<float>(k), 0});  // slalom
    // A box to park in, marked by four cones.
    for (float x : {-32.0f, -28.0f})
        for (float z : {-3.0f, 3.0f}) out.push_back({x, z, 0});
    return out;
}

FuelStationDef GroundFuelStation() { return {{14.0f, -80.0f, 1.2f, 0.3f, 4.0f}, {10.0f, -80.0f, 5.0f, 2.0f, 6.0f}}; }

}  // namespace carpark::layout
