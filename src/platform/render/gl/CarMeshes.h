#pragma once
// The car meshes: bodies from the shape the game gives, and the wheel.
#include "platform/render/CarBody.h"

namespace cp::gl::mesh {

class Builder;

void BuildCar(Builder& b, const CarBodyShape& shape);
void BuildWheel(Builder& b, RimStyle style);

}  // namespace cp::gl::mesh
