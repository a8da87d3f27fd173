#pragma once
// The car table: one row per car, by carousel index (0..12, the value of "Character" and "Car").
// A row holds the car's numbers in the store, its garage figures, how it drives and how it looks;
// the garage, the fuel tanks, the car prefab, the scenery and the mesh shapes all read it.
#include <array>
#include <optional>
#include <string_view>

#include "core/CarDriveType.h"
#include "core/Keys.h"
#include "platform/engine/Assert.h"
#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/render/CarBody.h"

namespace carpark {

/// The garage's figures and price of a car. Texts are shown as they stand.
struct CarFigures {
    std::string_view power;
    std::string_view torque;
    std::string_view consumption;
    std::string_view weightKg;
    std::string_view weightLb;
    /// Coins `BuyCar` takes; none for the car every player owns and the social-page unlock.
    std::optional<int> price;
    std::string_view priceText;
    /// Which engine-start sound of the panel plays on confirming: 1..7 for `a1`..`a7`.
    int sound;
    /// What the garage calls the car.
    std::string_view name;
};

/// How a car drives. The torque ceiling gives each car the 0–100 km/h of a real car of its power
/// and weight (tests/vehicle/GoalTableTest.cpp measures it), the mass is the garage's weight; top
/// speeds stay modest because the game is about parking, and reverse is gentle on every car.
struct CarTuning {
    const char* name;  ///< object name of the car
    int horsePower;    ///< as the garage shows it
    int engineTorque;  ///< N·m, as the garage shows it
    float mass;        ///< kg, as the garage shows it
    CarDriveType driveType;
    float fullTorque;     ///< N·m over all wheels: the drive-torque ceiling
    float reverseTorque;  ///< N·m on each driven wheel
    float brakeTorque;    ///< N·m on each wheel
    float topSpeed;       ///< miles per hour
    float steerAngle;     ///< degrees at full lock
    cp::Vec3 size;        ///< body width, height, length in metres
    float wheelBase;      ///< metres between the axles
    float track;          ///< metres between the wheel centres of an axle
    float wheelRadius;    ///< metres
};

/// The details a body wears besides the shared shape (scenes/CarBodies.cpp draws them).
enum CarDetail : unsigned {
    kPlainBody = 0,
    kLightBar = 1,     ///< police: red and blue
    kMedicBar = 2,     ///< ambulance: red lamps, red stripe and cross
    kPoliceDoors = 4,  ///< white doors on a dark body
    kSpareWheel = 8,   ///< on the tailgate, with a roof rack
    kScoop = 16,       ///< hood scoop and racing stripes
    kWing = 32,        ///< rear wing
    kBigWing = 64,     ///< tall wing and side intakes
    kBlower = 128,     ///< supercharger through the hood and side pipes
};

struct CarLook {
    cp::CarProfile profile;  ///< heights in the unit box (−0.5 bottom, 0.5 top), z −0.5 tail to 0.5 nose
    unsigned details;        ///< CarDetail bits
    cp::Color paint;
    cp::RimStyle rims;
};

struct CarInfo {
    int carouselIndex;
    int fuelNumber;                    ///< 1..13, the end of its "NewC" and "Fuelammount" keys
    std::optional<cp::IntKey> buyKey;  ///< none for the car that is always owned
    const char* fuelComponent;         ///< name of the car's fuel component
    bool socialUnlock = false;         ///< given for visiting the studio's social page
    CarFigures figures;
    CarTuning tuning;
    CarLook look;
};

/// Reverse pushes with about 0.72 × mass N·m shared by the driven wheels: a calm 2 m/s² whatever
/// the car.
constexpr float ReverseFor(float mass, CarDriveType drive) {
    return 0.72f * mass / (drive == CarDriveType::FourWheelDrive ? 4.0f : 2.0f);
}

inline constexpr int kCarCount = 13;

namespace car_data {
using DT = CarDriveType;
using RS = cp::RimStyle;
constexpr cp::CarProfile Profile(float clearance, float belt, float roof, float cabinRear, float cabinFront, float rearSlope,
                                 float frontSlope, float roofHalfWidth, float noseDrop, float tailDrop,
                                 bool chromeBumpers = false) {
    return {clearance,  belt,          roof,     cabinRear, cabinFront,   rearSlope,
            frontSlope, roofHalfWidth, noseDrop, tailDrop,  chromeBumpers};
}
}  // namespace car_data

// clang-format off
inline constexpr std::array<CarInfo, kCarCount> kCars = [] {
    using namespace car_data;
    return std::array<CarInfo, kCarCount>{{
    {0, 5, std::nullopt, "FuelOldCar", false,
     {"140 HP", "210 N·m", "MED", "1695 kg", "3737 lb", std::nullopt, "", 1, "CLASSIC SALOON"},
     //  name          HP    Nm    kg      drive               ceiling           reverse             brake    mph    steer  size (w, h, l)         base   track  radius
     {"OldSaloon",     140,  210, 1695.f, DT::RearWheelDrive,  1470.f, ReverseFor(1695.f, DT::RearWheelDrive), 9000.f,  90.f, 35.f, {1.80f, 1.40f, 4.70f}, 2.80f, 1.50f, 0.34f},
     {Profile(0.16f, 0.08f, 0.5f, -0.25f, 0.14f, 0.07f, 0.06f, 0.40f, 0.05f, 0.06f, true), kPlainBody, {0.55f, 0.12f, 0.10f, 1}, RS::Steel}},
    {1, 6, keys::CBuy[0], "FuelJeep", false,
     {"118 HP", "190 N·m", "MED", "1320 kg", "2910 lb", 1500, "1.500", 1, "OFF-ROADER"},
     {"Jeep",          118,  190, 1320.f, DT::FourWheelDrive,  1360.f, ReverseFor(1320.f, DT::FourWheelDrive), 8000.f,  85.f, 36.f, {1.70f, 1.75f, 3.90f}, 2.30f, 1.45f, 0.38f},
     {Profile(0.25f, 0.12f, 0.47f, -0.46f, 0.12f, 0.01f, 0.03f, 0.46f, 0.02f, 0.0f), kSpareWheel, {0.32f, 0.40f, 0.22f, 1}, RS::Steel}},
    // Dark blue: the garage shows it dark, and its white doors only read on a dark body.
    {2, 10, keys::CBuy[1], "FuelPolice", true,
     {"190 HP", "220 N·m", "MED", "1650 kg", "3637 lb", std::nullopt, "", 1, "POLICE CAR"},
     {"PoliceCar",     190,  220, 1650.f, DT::RearWheelDrive,  1920.f, ReverseFor(1650.f, DT::RearWheelDrive), 9000.f, 110.f, 34.f, {1.85f, 1.45f, 4.90f}, 2.85f, 1.55f, 0.35f},
     {Profile(0.14f, 0.02f, 0.4f, -0.24f, 0.16f, 0.1f, 0.1f, 0.38f, 0.06f, 0.03f), kLightBar | kPoliceDoors, {0.08f, 0.1f, 0.2f, 1}, RS::Steel}},
    {3, 7, keys::CBuy[2], "FuelMinibus", false,
     {"102 HP", "190 N·m", "MED", "1587 kg", "3499 lb", 2000, "2.000", 1, "MINIBUS"},
     {"Minibus",       102,  190, 1587.f, DT::FrontWheelDrive,  1200.f, ReverseFor(1587.f, DT::FrontWheelDrive), 9000.f,  70.f, 32.f, {1.90f, 2.00f, 4.80f}, 3.00f, 1.60f, 0.36f},
     {Profile(0.14f, -0.02f, 0.5f, -0.48f, 0.4f, 0.01f, 0.07f, 0.46f, 0.05f, 0.0f), kPlainBody, {0.90f, 0.85f, 0.70f, 1}, RS::Steel}},
    {4, 1, keys::CBuy[3], "FuelHonda", false,
     {"174 HP", "220 N·m", "LOW", "1315 kg", "2899 lb", 5000, "5.000", 1, "HATCHBACK"},
     {"Hatchback",     174,  220, 1315.f, DT::FrontWheelDrive,  1560.f, ReverseFor(1315.f, DT::FrontWheelDrive), 8000.f, 105.f, 37.f, {1.75f, 1.45f, 4.30f}, 2.60f, 1.50f, 0.32f},
     {Profile(0.13f, 0.02f, 0.42f, -0.44f, 0.14f, 0.05f, 0.12f, 0.4f, 0.07f, 0.0f), kPlainBody, {0.10f, 0.30f, 0.75f, 1}, RS::Spokes}},
    {5, 3, keys::CBuy[4], "FuelMerc", false,
     {"360 HP", "450 N·m", "HIGH", "1585 kg", "3494 lb", 10000, "10.000", 2, "EXECUTIVE SALOON"},
     {"ExecSaloon",    360,  450, 1585.f, DT::RearWheelDrive,  3070.f, ReverseFor(1585.f, DT::RearWheelDrive), 10000.f, 130.f, 34.f, {1.85f, 1.45f, 4.90f}, 2.90f, 1.58f, 0.35f},
     {Profile(0.13f, 0.02f, 0.38f, -0.26f, 0.16f, 0.09f, 0.11f, 0.38f, 0.05f, 0.03f), kPlainBody, {0.12f, 0.12f, 0.14f, 1}, RS::Spokes}},
    {6, 8, keys::CBuy[5], "FuelMustang", false,
     {"304 HP", "427 N·m", "HIGH", "1565 kg", "3450 lb", 13500, "13.500", 3, "MUSCLE CAR"},
     {"MuscleCar",     304,  427, 1565.f, DT::RearWheelDrive,  2870.f, ReverseFor(1565.f, DT::RearWheelDrive), 10000.f, 125.f, 33.f, {1.90f, 1.38f, 4.80f}, 2.75f, 1.60f, 0.36f},
     {Profile(0.1f, 0.06f, 0.42f, -0.22f, 0.08f, 0.12f, 0.1f, 0.36f, 0.04f, 0.02f), kScoop, {0.85f, 0.45f, 0.05f, 1}, RS::Spokes}},
    {7, 9, keys::CBuy[6], "FuelToyota", false,
     {"320 HP", "360 N·m", "MED", "1239 kg", "2732 lb", 15000, "15.000", 4, "SPORTS COUPE"},
     {"SportsCoupe",   320,  360, 1239.f, DT::RearWheelDrive,  2350.f, ReverseFor(1239.f, DT::RearWheelDrive), 9000.f, 125.f, 33.f, {1.80f, 1.30f, 4.40f}, 2.55f, 1.55f, 0.33f},
     {Profile(0.1f, 0.06f, 0.42f, -0.3f, 0.12f, 0.18f, 0.12f, 0.34f, 0.08f, 0.05f), kPlainBody, {0.85f, 0.85f, 0.20f, 1}, RS::Sport}},
    {8, 12, keys::CBuy[7], "FuelHotRod", false,
     {"285 HP", "350 N·m", "MED", "1485 kg", "3274 lb", 18000, "18.000", 1, "HOT ROD"},
     {"HotRod",        285,  350, 1485.f, DT::RearWheelDrive,  2730.f, ReverseFor(1485.f, DT::RearWheelDrive), 9000.f, 115.f, 32.f, {1.75f, 1.30f, 4.20f}, 2.60f, 1.55f, 0.37f},
     {Profile(0.18f, 0.02f, 0.34f, -0.42f, -0.1f, 0.03f, 0.04f, 0.4f, 0.08f, 0.0f), kBlower, {0.60f, 0.05f, 0.30f, 1}, RS::Spokes}},
    {9, 13, keys::CBuy[8], "FuelAston", false,
     {"560 HP", "630 N·m", "HIGH", "1990 kg", "4387 lb", 30000, "30.000", 5, "GRAND TOURER"},
     {"GrandTourer",   560,  630, 1990.f, DT::RearWheelDrive,  4150.f, ReverseFor(1990.f, DT::RearWheelDrive), 12000.f, 145.f, 32.f, {1.95f, 1.30f, 4.75f}, 2.80f, 1.62f, 0.36f},
     {Profile(0.1f, 0.08f, 0.42f, -0.32f, 0.02f, 0.2f, 0.12f, 0.33f, 0.1f, 0.05f), kPlainBody, {0.15f, 0.35f, 0.30f, 1}, RS::Sport}},
    {10, 11, keys::CBuy[9], "FuelAmbulance", false,
     {"114 HP", "300 N·m", "HIGH", "2204 kg", "4859 lb", 20000, "20.000", 1, "AMBULANCE"},
     {"Ambulance",     114,  300, 2204.f, DT::RearWheelDrive,  1490.f, ReverseFor(2204.f, DT::RearWheelDrive), 12000.f,  80.f, 31.f, {2.00f, 2.30f, 5.40f}, 3.40f, 1.65f, 0.38f},
     {Profile(0.15f, 0.02f, 0.45f, -0.48f, 0.22f, 0.0f, 0.1f, 0.47f, 0.08f, 0.0f), kMedicBar, {0.97f, 0.97f, 0.97f, 1}, RS::Steel}},
    {11, 2, keys::CBuy[10], "FuelLambo", false,
     {"700 HP", "690 N·m", "HIGH", "1575 kg", "3472 lb", 50000, "50.000", 6, "SUPERCAR"},
     {"Supercar",      700,  690, 1575.f, DT::FourWheelDrive,  4950.f, ReverseFor(1575.f, DT::FourWheelDrive), 12000.f, 155.f, 30.f, {2.00f, 1.15f, 4.60f}, 2.70f, 1.68f, 0.35f},
     {Profile(0.08f, 0.14f, 0.46f, -0.24f, 0.16f, 0.16f, 0.22f, 0.3f, 0.24f, 0.04f), kWing, {0.95f, 0.70f, 0.05f, 1}, RS::Sport}},
    {12, 4, keys::CBuy[11], "FuelBug", false,
     {"1500 HP", "1600 N·m", "HIGH", "1995 kg", "4398 lb", 100000, "100.000", 7, "HYPERCAR"},
     {"Hypercar",     1500, 1600, 1995.f, DT::FourWheelDrive,  6870.f, ReverseFor(1995.f, DT::FourWheelDrive), 14000.f, 170.f, 30.f, {2.00f, 1.20f, 4.55f}, 2.70f, 1.70f, 0.36f},
     {Profile(0.06f, 0.14f, 0.46f, -0.2f, 0.2f, 0.14f, 0.24f, 0.3f, 0.26f, 0.04f), kWing | kBigWing, {0.20f, 0.22f, 0.60f, 1}, RS::Sport}},
    }};
}();
// clang-format on

/// The car of a carousel index, or null outside 0..12.
constexpr const CarInfo* FindCar(int carouselIndex) {
    if (carouselIndex < 0 || carouselIndex >= kCarCount) return nullptr;
    return &kCars[static_cast<size_t>(carouselIndex)];
}

/// The tuning of a carousel index; out-of-range indices give the car at index 0.
constexpr const CarTuning& TuningOf(int carouselIndex) {
    const CarInfo* car = FindCar(carouselIndex);
    return car ? car->tuning : kCars[0].tuning;
}

/// The carousel index of the car unlocked by visiting the studio's social page.
inline constexpr int kSocialUnlockCar = [] {
    for (const CarInfo& c : kCars)
        if (c.socialUnlock) return c.carouselIndex;
    return -1;
}();

inline cp::FloatKey TankKeyOf(int carouselIndex) {
    CP_ASSERT(FindCar(carouselIndex));
    return keys::Fuelammount[static_cast<size_t>(kCars[static_cast<size_t>(carouselIndex)].fuelNumber - 1)];
}
inline cp::IntKey FirstFillKeyOf(int carouselIndex) {
    CP_ASSERT(FindCar(carouselIndex));
    return keys::NewC[static_cast<size_t>(kCars[static_cast<size_t>(carouselIndex)].fuelNumber - 1)];
}

}  // namespace carpark
