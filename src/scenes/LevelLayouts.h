#pragma once
// Where everything stands in the level scenes: bays, spawn points, walls, props and the city
// route, as plain tables. World axes: X right, Y up, Z forward, metres; a yaw is in degrees about
// +Y, and yaw 0 looks along +Z (the car's forward).
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace carpark::layout {

/// A spot on the ground and the way it faces.
struct Pose {
    float x = 0, z = 0;  // metres
    float yaw = 0;       // degrees
};

/// Nose-in bays sit across an aisle; kerbside bays run along it (parallel parking).
enum class BayKind { NoseIn, Kerbside };

struct BayDef {
    std::string_view name;  ///< object name, "P1" ...
    Pose pose;              ///< centre of the bay; yaw along its long side
    BayKind kind;
};

/// Painted size of a bay. Width across, length along the bay's yaw. Metres.
struct BaySize {
    float width;
    float length;
};
BaySize SizeOf(BayKind kind);
/// The marker painted in a bay shows where to stop: a car that covers it as far as its size
/// allows covers all four corner sensors.
BaySize MarkerOf(BayKind kind);

/// The four corner sensors of a bay: small trigger columns inset from the painted corners.
/// A car covers all four only when it stands (mostly) inside the lines: the columns sit inside
/// the footprint of the smallest car of the catalogue when it is parked in the middle, and are
/// further apart along the bay than the widest car is wide, so a car lying across the bay (or
/// driving past along the aisle) never touches all four.
struct SensorLayout {
    float halfAcross;  ///< centre offset across the bay, metres
    float halfAlong;   ///< centre offset along the bay, metres
    cp::Vec3 size;     ///< trigger box size (across, height, along), metres
    float centreY;     ///< height of the box centre above the ground, metres
};
inline constexpr SensorLayout kSensors{0.45f, 1.3f, {0.2f, 1.4f, 0.2f}, 0.9f};

/// World centres of the sensors B1..B4: front left, front right, rear right, rear left
/// ("front" is the end the bay's yaw points to).
std::array<cp::Vec3, 4> SensorCentres(const Pose& bay);

/// A static box of scenery (wall, kerb, pillar, building, pump island...).
struct BoxDef {
    float x, z;        ///< centre on the ground, metres
    float sx, sy, sz;  ///< size, metres (the box stands on the ground: bottom at y = 0)
    float yaw = 0;     ///< degrees
};

/// A parked vehicle of the scenery.
struct PropCarDef {
    Pose pose;
    bool truck;   ///< a box truck instead of a car
    int variant;  ///< look of a car (0..12), or colour index of a truck
};

/// Filling station: the pump island and the drive-through trigger next to it.
struct FuelStationDef {
    BoxDef island;
    BoxDef trigger;  ///< sy is the trigger height
};

/// Axis-aligned ground rectangle used by the layout checks (metres).
struct Rect2 {
    float minX, minZ, maxX, maxZ;
};

// ---- Stage 1 car park (levels 0..8) ----------------------------------------------------------

/// The 36 bays P1..P36, in name order.
std::span<const BayDef> CarParkBays();
/// Where the car stands when level 0..8 starts (close to that level's first bay).
Pose CarParkSpawn(int level);
/// Where the free-drive car starts in the car park.
Pose CarParkJoyrideSpawn();
std::span<const BoxDef> CarParkWalls();
std::span<const BoxDef> CarParkKerbs();
std::span<const BoxDef> CarParkPillars();
std::span<const PropCarDef> CarParkProps();
FuelStationDef CarParkFuelStation();
/// Every nose-in slot of the rows (painted whether or not it is a bay of a level).
std::vector<Pose> CarParkRowSlots();
/// The drivable floor of the car park (inside the perimeter walls).
Rect2 CarParkFloor();

/// Bay names of a stage 1 level in the order they are revealed (from the level table), so the
/// layout can be checked against the drives it must make possible.
std::vector<std::string_view> StageOneOrder(int level);

// ---- Stage 2 lot (level 9) -------------------------------------------------------------------

std::span<const BayDef> LotBays();
Pose LotSpawn();
std::span<const BoxDef> LotWalls();
std::span<const BoxDef> LotKerbs();
std::span<const PropCarDef> LotProps();
FuelStationDef LotFuelStation();
std::vector<Pose> LotRowSlots();
Rect2 LotFloor();

// ---- Stage 3 city (levels 10..16) ------------------------------------------------------------

// The route's checkpoint count and each level's stretch of it are the level table's
// (core/Levels.h).

inline constexpr float kStreetPitch = 64.0f;  ///< distance between street centrelines
inline constexpr int kStreetLines = 6;        ///< streets each way (0..5)
inline constexpr float kCarriageway = 14.0f;  ///< kerb to kerb
inline constexpr float kSidewalk = 3.0f;
inline constexpr float kCheckpointLead = 20.0f;  ///< route distance to checkpoint 0
inline constexpr float kCheckpointSpacing = 15.5f;

/// Corners of the route the checkpoints follow, on street centrelines, in driving order.
std::span<const cp::Vec2> CityRouteCorners();
/// Length of the route polyline, metres.
float CityRouteLength();
/// The route at distance `s` from its start: a point on the centreline and the heading.
Pose CityRouteAt(float s);
/// Checkpoint i (0..140): centred on the street, facing along the route.
Pose CityCheckpoint(int i);
/// Final bay of a city level (10..16): a kerbside bay on the right, at the end of its stretch.
Pose CityFinalBay(int level);
/// Car spawn of a city level: in the right lane, a few metres before its first checkpoint.
Pose CitySpawn(int level);
/// Blocks between the streets: building footprints (tagged "Wall").
std::vector<BoxDef> CityBuildings();
/// Street trees on the sidewalks.
std::vector<Pose> CityTrees();
/// The walls around the city.
std::vector<BoxDef> CityWalls();
FuelStationDef CityFuelStation();

// ---- Proving ground (free drive) -------------------------------------------------------------

Pose GroundSpawn();
std::vector<BoxDef> GroundWalls();
/// Cones of the slalom and parking boxes on the open ground.
std::vector<Pose> GroundCones();
FuelStationDef GroundFuelStation();

// ---- Geometry helpers shared by the builders and the checks ----------------------------------

/// The four ground corners of a rectangle of that size centred on a pose.
std::array<cp::Vec2, 4> Corners(const Pose& p, float width, float length);
/// True when two yawed rectangles overlap (separating axis test).
bool Overlap(const Pose& a, float wa, float la, const Pose& b, float wb, float lb);
/// Rotation of a yaw about +Y.
cp::Quat YawRotation(float yawDeg);

}  // namespace carpark::layout
