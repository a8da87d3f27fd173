#pragma once
// How each of the thirteen cars drives and looks, by carousel index. The torque ceiling follows
// the garage's engine torque, the mass its weight; top speeds stay modest because the game is
// about parking, and reverse is gentle on every car.
#include <array>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "vehicle/CarController.h"

namespace carpark {

struct CarTuning {
    const char* name;            ///< object name of the car
    int horsePower;              ///< as the garage shows it
    int engineTorque;            ///< N·m, as the garage shows it
    float mass;                  ///< kg, as the garage shows it
    CarDriveType driveType;
    float fullTorque;            ///< N·m over all wheels: the drive-torque ceiling
    float reverseTorque;         ///< N·m on each wheel
    float brakeTorque;           ///< N·m on each wheel
    float topSpeed;              ///< miles per hour
    float steerAngle;            ///< degrees at full lock
    cp::Vec3 size;               ///< body width, height, length in metres
    float wheelBase;             ///< metres between the axles
    float track;                 ///< metres between the wheel centres of an axle
    float wheelRadius;           ///< metres
    cp::Color color;
};

/// Overall gear ratio from engine torque to the torque over all wheels.
inline constexpr float kDriveRatio = 7.5f;

/// Indexed by carousel index 0..12.
const std::array<CarTuning, 13>& CarTunings();
/// The tuning of a carousel index; out-of-range indices give the car at index 0.
const CarTuning& TuningOf(int carouselIndex);

}  // namespace carpark
