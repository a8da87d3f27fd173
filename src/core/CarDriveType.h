#pragma once

namespace carpark {

/// Which wheels the engine drives.
enum class CarDriveType : int { FrontWheelDrive = 0, RearWheelDrive = 1, FourWheelDrive = 2 };

}  // namespace carpark
