#pragma once
#include "play/CornerSensor.h"

namespace carpark {

/// Corner sensor 4 of a bay, on its own trigger volume.
class B4 final : public CornerSensor {};

}  // namespace carpark
