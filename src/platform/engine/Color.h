/*
 * A plain colour value with constexpr presets; default-constructed, it is opaque white.
 */
#pragma once

namespace cp {

/// Linear RGBA, each 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Compares channels exactly, so a rounding difference makes two colours unequal.
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    /// The engine's standard yellow (1, 0.92, 0.016).
    static constexpr Color Yellow() { return {1, 0.9215686f, 0.0156863f, 1}; }
    // Differs from Black() only in its zero alpha.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace cp
