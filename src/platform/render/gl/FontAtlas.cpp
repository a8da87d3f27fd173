/*
 * Turns two TrueType files into one greyscale texture plus per-character quads, then answers
 * lookups and width queries from them. Load must come first: it fills the pixel buffer, both glyph
 * tables and the line metrics that the other methods read. Text then flows byte by byte through
 * NextCodepoint, whose result Find maps to a glyph, and Measure adds up the advances. Glyph sizes
 * stay in atlas pixels at the packing height, so callers scale by wanted size over that height.
 */
#include "platform/render/gl/FontAtlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace cp::gl {

namespace {
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !out.empty();
}
}  // namespace

// The caller guarantees i < s.size(). A bad continuation byte is not consumed, so the next call
// starts on it and a broken sequence costs only its own bytes.
uint32_t FontAtlas::NextCodepoint(std::string_view s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask 0x1F, giving 3;
    // the loop then makes (3 << 6) | 0x29 = 0xE9, the letter é.
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    }
    return cp;
}

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath, float pixelHeight, std::string& error) {
    std::vector<unsigned char> reg, bold;
    if (!ReadFile(regularPath, reg)) {
        error = "cannot read font " + regularPath;
        return false;
    }
    if (!ReadFile(boldPath, bold)) bold = reg;  // bold text falls back to the regular face
    width_ = 1024;
    height_ = 1024;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    pixelHeight_ = pixelHeight;

    // The packer writes straight into pixels_, so that vector must not be resized before
    // stbtt_PackEnd.
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels_.data(), width_, height_, 0, 1, nullptr)) {
        error = "font atlas: pack failed";
        pixels_.clear();
        return false;
    }
    stbtt_PackSetOversampling(&pc, 1, 1);
    bool ok = true;
    auto pack = [&](std::vector<unsigned char>& file, Face& face) {
        std::vector<stbtt_packedchar> a(95), l(96);
        stbtt_pack_range ranges[2] = {};
        ranges[0].font_size = pixelHeight;
        ranges[0].first_unicode_codepoint_in_range = 32;
        ranges[0].num_chars = 95;
        ranges[0].chardata_for_range = a.data();
        ranges[1].font_size = pixelHeight;
        ranges[1].first_unicode_codepoint_in_range = 160;
        ranges[1].num_chars = 96;
        ranges[1].chardata_for_range = l.data();
        if (!stbtt_PackFontRanges(&pc, file.data(), 0, ranges, 2)) ok = false;
        auto convert = [&](std::vector<stbtt_packedchar>& src, std::vector<Glyph>& dst) {
            for (size_t i = 0; i < src.size(); ++i) {
                stbtt_aligned_quad q;
                float x = 0, y = 0;
                // Starting from a pen at 0,0 makes the quad relative to the pen, and the final 0
                // keeps its fractional position instead of snapping to whole pixels.
                stbtt_GetPackedQuad(src.data(), width_, height_, static_cast<int>(i), &x, &y, &q, 0);
                dst.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, src[i].xadvance});
            }
        };
        convert(a, face.ascii);
        convert(l, face.latin1);
    };
    pack(reg, regular_);
    pack(bold, bold_);
    stbtt_PackEnd(&pc);

    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, reg.data(), 0)) {
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        // desc is negative below the baseline, so 800 and -200 span 1000 and give 0.8 and 0.2.
        // Both faces share the regular face's metrics.
        float span = static_cast<float>(asc - desc);
        ascent_ = static_cast<float>(asc) / span;
        descent_ = static_cast<float>(-desc) / span;
    }
    // Not fatal: the caller gets true together with a message in error.
    if (!ok) {
        error = "font atlas: some glyphs did not fit";
    }
    return true;
}

// Needs a loaded atlas, since even the '?' fallback indexes the table. Codes 127 to 159 and those
// above 255, U+FFFD included, end up there.
const FontAtlas::Glyph& FontAtlas::Find(uint32_t c, bool bold) const {
    const Face& f = face(bold);
    if (c >= 32 && c <= 126) return f.ascii[c - 32];
    if (c >= 160 && c <= 255) return f.latin1[c - 160];
    return f.ascii['?' - 32];
}

float FontAtlas::Measure(std::string_view s, float size, bool bold) const {
    if (!loaded()) return 0;
    float w = 0;
    for (size_t i = 0; i < s.size();) w += Find(NextCodepoint(s, i), bold).advance;
    // Advances are at packing height: a sum of 100 packed at 50 is 50 wide at size 25.
    return w * size / pixelHeight_;
}

}  // namespace cp::gl
