#pragma once
// The drawn shape of each car of the car table: its profile and the details it wears.
#include "platform/render/CarBody.h"

namespace carpark {

/// Metres across a tyre, every car.
inline constexpr float kWheelWidth = 0.24f;

/// The shape of a carousel index (out-of-range indices give the car at index 0), with its wheels
/// as part of the body or without (a driven car turns its own). Built once and kept for the
/// whole run, as MeshRenderer::carBody needs.
const cp::CarBodyShape& CarBodyOf(int carouselIndex, bool withWheels = false);

}  // namespace carpark
