/*
 * Holds the fixed driving and body figures of the cars and hands them out by carousel index. Both
 * accessors return references into one constant table that lives as long as the program, so
 * callers may keep them and free nothing. CarTunings gives the whole table for walking through,
 * while TuningOf picks one row and also copes with an index outside it. The torque ceiling and
 * reverse torque are worked out inside each row from figures the row also stores.
 */
#include "scenes/CarTuning.h"

namespace carpark {

namespace {

using DT = CarDriveType;

// Reverse pushes with about 0.18 × mass N·m per wheel, a calm 2 m/s² whatever the car.
constexpr float ReverseFor(float mass) { return 0.18f * mass; }

// Row order is the carousel index, so moving a row changes which car an index gives. Each row
// writes its engine torque and mass twice: for OldSaloon, 210 × 7.5 gives a ceiling of 1575 N·m,
// and 0.18 × 1695 gives about 305 N·m of reverse per wheel. Change both places together, or the
// stored figures and the driving drift apart.
const std::array<CarTuning, 13> kTunings = {{
    // name            HP    Nm    kg      drive                 ceiling           reverse             brake   mph    steer  size (w, h, l)         base  track radius colour
    {"OldSaloon",      140,  210, 1695.f, DT::RearWheelDrive,  210 * kDriveRatio, ReverseFor(1695.f), 9000.f,  90.f, 35.f, {1.80f, 1.40f, 4.70f}, 2.80f, 1.50f, 0.34f, {0.55f, 0.12f, 0.10f, 1}},
    {"Jeep",           118,  190, 1320.f, DT::FourWheelDrive,  190 * kDriveRatio, ReverseFor(1320.f), 8000.f,  85.f, 36.f, {1.70f, 1.75f, 3.90f}, 2.30f, 1.45f, 0.38f, {0.32f, 0.40f, 0.22f, 1}},
    {"PoliceCar",      190,  220, 1650.f, DT::RearWheelDrive,  220 * kDriveRatio, ReverseFor(1650.f), 9000.f, 110.f, 34.f, {1.85f, 1.45f, 4.90f}, 2.85f, 1.55f, 0.35f, {0.95f, 0.95f, 0.97f, 1}},
    {"Minibus",        102,  190, 1587.f, DT::FrontWheelDrive, 190 * kDriveRatio, ReverseFor(1587.f), 9000.f,  70.f, 32.f, {1.90f, 2.00f, 4.80f}, 3.00f, 1.60f, 0.36f, {0.90f, 0.85f, 0.70f, 1}},
    {"Hatchback",      174,  220, 1315.f, DT::FrontWheelDrive, 220 * kDriveRatio, ReverseFor(1315.f), 8000.f, 105.f, 37.f, {1.75f, 1.45f, 4.30f}, 2.60f, 1.50f, 0.32f, {0.10f, 0.30f, 0.75f, 1}},
    {"ExecSaloon",     360,  450, 1585.f, DT::RearWheelDrive,  450 * kDriveRatio, ReverseFor(1585.f), 10000.f, 130.f, 34.f, {1.85f, 1.45f, 4.90f}, 2.90f, 1.58f, 0.35f, {0.12f, 0.12f, 0.14f, 1}},
    {"MuscleCar",      304,  427, 1565.f, DT::RearWheelDrive,  427 * kDriveRatio, ReverseFor(1565.f), 10000.f, 125.f, 33.f, {1.90f, 1.38f, 4.80f}, 2.75f, 1.60f, 0.36f, {0.85f, 0.45f, 0.05f, 1}},
    {"SportsCoupe",    320,  360, 1239.f, DT::RearWheelDrive,  360 * kDriveRatio, ReverseFor(1239.f), 9000.f, 125.f, 33.f, {1.80f, 1.30f, 4.40f}, 2.55f, 1.55f, 0.33f, {0.85f, 0.85f, 0.20f, 1}},
    {"HotRod",         285,  350, 1485.f, DT::RearWheelDrive,  350 * kDriveRatio, ReverseFor(1485.f), 9000.f, 115.f, 32.f, {1.75f, 1.30f, 4.20f}, 2.60f, 1.55f, 0.37f, {0.60f, 0.05f, 0.30f, 1}},
    {"GrandTourer",    560,  630, 1990.f, DT::RearWheelDrive,  630 * kDriveRatio, ReverseFor(1990.f), 12000.f, 145.f, 32.f, {1.95f, 1.30f, 4.75f}, 2.80f, 1.62f, 0.36f, {0.15f, 0.35f, 0.30f, 1}},
    {"Ambulance",      114,  300, 2204.f, DT::RearWheelDrive,  300 * kDriveRatio, ReverseFor(2204.f), 12000.f,  80.f, 31.f, {2.00f, 2.30f, 5.40f}, 3.40f, 1.65f, 0.38f, {0.97f, 0.97f, 0.97f, 1}},
    {"Supercar",       700,  690, 1575.f, DT::FourWheelDrive,  690 * kDriveRatio, ReverseFor(1575.f), 12000.f, 155.f, 30.f, {2.00f, 1.15f, 4.60f}, 2.70f, 1.68f, 0.35f, {0.95f, 0.70f, 0.05f, 1}},
    {"Hypercar",      1500, 1600, 1995.f, DT::FourWheelDrive, 1600 * kDriveRatio, ReverseFor(1995.f), 14000.f, 170.f, 30.f, {2.00f, 1.20f, 4.55f}, 2.70f, 1.70f, 0.36f, {0.20f, 0.22f, 0.60f, 1}},
}};

}  // namespace

const std::array<CarTuning, 13>& CarTunings() { return kTunings; }

const CarTuning& TuningOf(int carouselIndex) {
    // The sign is tested before the cast below, which would turn -1 into a huge index. 13 is
    // already past the end.
    if (carouselIndex < 0 || carouselIndex >= static_cast<int>(kTunings.size())) return kTunings[0];
    return kTunings[static_cast<size_t>(carouselIndex)];
}

}  // namespace carpark
