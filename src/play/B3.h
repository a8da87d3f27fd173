#pragma once
#include "play/CornerSensor.h"

namespace carpark {

/// Corner sensor 3 of a bay, on its own trigger volume.
class B3 final : public CornerSensor {};

}  // namespace carpark
