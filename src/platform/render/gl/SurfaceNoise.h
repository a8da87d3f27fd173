#pragma once
// The one texture of the world's surfaces, made at start-up: noise that tiles, which the mesh
// shader samples at a few scales to give asphalt, concrete and paint their grain, stains and wear.
#include <vector>

namespace cp::gl {

/// A square RGBA8 picture that repeats seamlessly in both directions:
///   r  blotches (value noise, three octaves, 8 cells across)
///   g  broad patches (value noise, two octaves, 4 cells across)
///   b  cracks: 255 on the lines between 8 × 8 scattered cells, falling to 0 a few texels off
///   a  grain (value noise 64 cells across, with a little texel-to-texel speckle)
/// Rows run from the top; `size` is a power of two, at least 64.
std::vector<unsigned char> MakeSurfaceNoise(int size);

/// The next mipmap level of a square RGBA8 picture `size` texels across (a power of two above 1):
/// each texel the rounded mean of the four under it. Made here, not by the GL: a software driver
/// draws each level with a shader it first has to build.
std::vector<unsigned char> HalveRgba(const std::vector<unsigned char>& px, int size);

}  // namespace cp::gl
