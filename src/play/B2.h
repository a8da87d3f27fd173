#pragma once
#include "play/CornerSensor.h"

namespace carpark {

/// Corner sensor 2 of a bay, on its own trigger volume.
class B2 final : public CornerSensor {};

}  // namespace carpark
