/*
 * Computes a tiling RGBA picture from lattice noise, and shrinks such pictures for the smaller
 * mipmap levels. Each texel is sampled at its centre in 0..1 coordinates, and each channel takes
 * its own mix of layered value noise, cell borders and raw hash. Lattice indices are wrapped
 * before they are hashed, which is what makes opposite edges meet.
 */
#include "platform/render/gl/SurfaceNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cp::gl {

namespace {

// A fixed hash of a lattice point: the same picture on every run and every machine.
float Hash(int x, int y, int salt) {
    auto h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
             static_cast<uint32_t>(salt) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// C++ keeps the sign in a remainder, so −1 with period 8 gives −1 first; adding the period and
// reducing again makes it 7.
int Wrap(int i, int period) { return ((i % period) + period) % period; }

// Value noise with `period` lattice cells across the unit square, so it repeats at 1.
float ValueNoise(float u, float v, int period, int salt) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Eases the weights so that the slope is zero at lattice points; plain linear weights would
    // show creases along the cell lines.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int dx, int dy) { return Hash(Wrap(x0 + dx, period), Wrap(y0 + dy, period), salt); };
    const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return a + (b - a) * fy;
}

float Octaves(float u, float v, int period, int octaves, int salt) {
    float sum = 0, weight = 0, w = 1;
    for (int o = 0; o < octaves; ++o) {
        // Doubling a whole period keeps it whole, so each octave still repeats at 1: period 8 goes
        // through 8, 16 and 32. The shifted salt keeps the octaves from sharing a pattern.
        sum += w * ValueNoise(u, v, period << o, salt + o);
        weight += w;
        w *= 0.5f;
    }
    return sum / weight;
}

// Distance to the border between the two nearest of `period`² scattered points, in cells.
float CellBorder(float u, float v, int period, int salt) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float d1 = 1e9f, d2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            // The hash takes the wrapped cell but the position keeps the unwrapped one, so a
            // neighbour across the picture's edge lies at its true distance.
            const float px = static_cast<float>(gx) + Hash(Wrap(gx, period), Wrap(gy, period), salt);
            const float py = static_cast<float>(gy) + Hash(Wrap(gx, period), Wrap(gy, period), salt + 1);
            const float d = std::hypot(px - x, py - y);
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
    // Zero where both points are equally far, growing away from that line: distances 0.3 and 0.5
    // give 0.1.
    return (d2 - d1) * 0.5f;
}

unsigned char Byte(float f) { return static_cast<unsigned char>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::vector<unsigned char> MakeSurfaceNoise(int size) {
    std::vector<unsigned char> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    const float texel = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * texel, v = (static_cast<float>(y) + 0.5f) * texel;
            unsigned char* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            p[0] = Byte(Octaves(u, v, 8, 3, 11));
            p[1] = Byte(Octaves(u, v, 4, 2, 23));
            // A crack is a line a texel or two wide along the cell borders.
            const float borderTexels = CellBorder(u, v, 8, 37) * static_cast<float>(size) / 8.0f;
            // On a border this is 255, at 0.75 texels about half, and from 1.5 on `Byte` clamps it
            // to 0.
            p[2] = Byte(1.0f - borderTexels / 1.5f);
            p[3] = Byte(0.8f * ValueNoise(u, v, 64, 41) + 0.2f * Hash(x, y, 53));
        }
    return px;
}

std::vector<unsigned char> HalveRgba(const std::vector<unsigned char>& px, int size) {
    const int half = size / 2;
    const auto at = [](int x, int y, int w) {
        return (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    };
    std::vector<unsigned char> out(static_cast<size_t>(half) * static_cast<size_t>(half) * 4);
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x)
            for (size_t c = 0; c < 4; ++c) {
                const int sum = px[at(2 * x, 2 * y, size) + c] + px[at(2 * x + 1, 2 * y, size) + c] +
                                px[at(2 * x, 2 * y + 1, size) + c] + px[at(2 * x + 1, 2 * y + 1, size) + c];
                // Adding 2 rounds to nearest: a sum of 7 gives 2, where plain division would give
                // 1.
                out[at(x, y, half) + c] = static_cast<unsigned char>((sum + 2) / 4);
            }
    return out;
}

}  // namespace cp::gl
