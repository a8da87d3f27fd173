// The browser build's float text against the desktop standard library's std::to_chars and
// std::from_chars: the state line and the prefs text must read the same in both builds.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/browser/FloatChars.h"

namespace {

// With no precision given, std::to_chars writes the shortest text that reads back as the same
// float. It adds no terminating zero, so the string is cut at r.ptr.
std::string Desktop(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Browser(float v) {
    char buf[64];
    auto r = cp::browser::ShortestFloat(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// The stride of 4093 is odd, so the low mantissa bits vary along with the exponent, for about a
// million values in all.
TEST(FloatChars, ShortestTextMatchesTheStandardLibraryAcrossTheFloatRange) {
    int checked = 0, mismatches = 0;
    auto check = [&](uint32_t bits) {
        float v = std::bit_cast<float>(bits);
        ++checked;
        // The counter goes up only when the texts differ, and it keeps counting after the tenth
        // report, so the final check gives the full number without flooding the log.
        if (Desktop(v) != Browser(v) && ++mismatches <= 10)
            ADD_FAILURE() << "bits 0x" << std::hex << bits << ": desktop " << Desktop(v) << ", browser " << Browser(v);
    };
    // A spread over every exponent and sign, and the lopsided neighbourhoods of powers of two.
    for (uint64_t b = 0; b <= 0xffffffffull; b += 4093) check(static_cast<uint32_t>(b));
    for (uint32_t e = 1; e < 255; ++e)
        for (int d = -3; d <= 3; ++d) {
            // A negative d wraps as unsigned and the sum wraps back: with e = 1 and d = -1 the
            // bits are 0x007fffff, the largest subnormal. Below a power of two floats lie half as
            // far apart as above it.
            check((e << 23) + static_cast<uint32_t>(d));
            check(0x80000000u | ((e << 23) + static_cast<uint32_t>(d)));
        }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

TEST(FloatChars, ValuesThePlayerSeesReadAsOnTheDesktop) {
    for (float v : {0.0f, -0.0f, 1.0f, 100.0f, 0.1f, 0.3f, 1e7f, 1e-7f, 123456789.0f, 3.4028235e38f, 1e-45f, 87.5f, 1e16f,
                    1e15f, 1234567.0f, 0.0001f, 0.00001f, INFINITY, -INFINITY})
        EXPECT_EQ(Browser(v), Desktop(v)) << v;
    EXPECT_EQ(Browser(NAN), "nan");
    char small[3];
    // "1234.5" needs six characters and the buffer holds three.
    EXPECT_EQ(cp::browser::ShortestFloat(small, small + sizeof small, 1234.5f).ec, std::errc::value_too_large);
}

TEST(FloatChars, ParsingAcceptsAndRefusesWhatTheStandardDoes) {
    const char* cases[] = {"1.5",   "-2",      "0",    "-0",   ".5",       "5.",   "1e3",     "1E-3",   "1e",
                           "1e+",   "2.5e+3x", "inf",  "-INF", "Infinity", "nan",  "nan(x1)", "nan(",   "+1",
                           " 1",    "",        "-",    ".",    "e5",       "0x10", "1e400",   "1e-400", "3.4028236e38",
                           "12abc", "00012",   "1.2.3"};
    for (const char* text : cases) {
        const char* end = text + std::char_traits<char>::length(text);
        for (int pass = 0; pass < 2; ++pass) {
            // Both parsers must leave the value alone when they refuse the text, so the 7 has to
            // survive on both sides. "3.4028236e38" is such a case for float only, as it fits a
            // double.
            double want = 7, got = 7;
            float wantF = 7, gotF = 7;
            std::errc wantEc, gotEc;
            const char *wantPtr, *gotPtr;
            if (pass == 0) {
                auto a = std::from_chars(text, end, want);
                auto b = cp::browser::ParseFloat(text, end, got);
                wantEc = a.ec, gotEc = b.ec, wantPtr = a.ptr, gotPtr = b.ptr;
            } else {
                auto a = std::from_chars(text, end, wantF);
                auto b = cp::browser::ParseFloat(text, end, gotF);
                wantEc = a.ec, gotEc = b.ec, wantPtr = a.ptr, gotPtr = b.ptr;
                // Widening a float to double is exact, so one set of checks serves both passes.
                want = wantF, got = gotF;
            }
            SCOPED_TRACE(std::string("\"") + text + "\" as " + (pass == 0 ? "double" : "float"));
            EXPECT_EQ(static_cast<int>(gotEc), static_cast<int>(wantEc));
            // Where parsing stops counts as well: "12abc" stops after 2 characters, and "1e" after
            // 1, since an exponent without digits is not part of the number.
            EXPECT_EQ(gotPtr - text, wantPtr - text);
            if (std::isnan(want)) EXPECT_TRUE(std::isnan(got));
            else EXPECT_EQ(got, want);
        }
    }
}

}  // namespace
