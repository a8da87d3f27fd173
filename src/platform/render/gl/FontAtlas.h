#pragma once
// Text glyphs packed once from a TTF file into one grey atlas (regular and bold).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cp::gl {

class FontAtlas {
public:
    /// Packs Latin glyphs of both faces at `pixelHeight`. False (and `error`) when a file is
    /// missing or unreadable.
    bool Load(const std::string& regularPath, const std::string& boldPath, float pixelHeight, std::string& error);

    struct Glyph {
        float x0, y0, x1, y1;  // quad relative to the pen on the baseline, atlas pixels, y down
        float s0, t0, s1, t1;  // atlas texture coordinates
        float advance;
    };
    /// The glyph of a code point, or of '?' when the font lacks it.
    const Glyph& Find(uint32_t codepoint, bool bold) const;
    /// Width of one line at `size` (canvas units).
    float Measure(std::string_view utf8, float size, bool bold) const;
    float pixelHeight() const { return pixelHeight_; }
    /// Distance from the top of a line to its baseline, as a fraction of the size.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    bool loaded() const { return !pixels_.empty(); }

    /// Decodes one UTF-8 code point at `i` and advances it; bad bytes give U+FFFD.
    static uint32_t NextCodepoint(std::string_view s, size_t& i);

private:
    struct Face {
        std::vector<Glyph> ascii;   // 32..126
        std::vector<Glyph> latin1;  // 160..255
    };
    const Face& face(bool bold) const { return bold ? bold_ : regular_; }
    Face regular_, bold_;
    float pixelHeight_ = 0, ascent_ = 0.8f, descent_ = 0.2f;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace cp::gl
