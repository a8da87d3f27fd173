#pragma once
// The drawn shape of each car of the car table: its profile and the details it wears.
#include "platform/render/CarBody.h"

namespace carpark {

/// The shape of a carousel index (out-of-range indices give the car at index 0). Built once and
/// kept for the whole run, as MeshRenderer::carBody needs.
const cp::CarBodyShape& CarBodyOf(int carouselIndex);

}  // namespace carpark
