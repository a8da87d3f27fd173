#pragma once
#include "play/CornerSensor.h"

namespace carpark {

/// Corner sensor 1 of a bay, on its own trigger volume.
class B1 final : public CornerSensor {};

}  // namespace carpark
