#pragma once
// Float text in the exact forms of std::to_chars and std::from_chars, for a standard library that
// lacks their float overloads (the browser toolchain's). The state line and the store's text form
// must read the same in the browser as on the desktop, so these follow the standard's rules:
// to_chars gives the fewest significant digits that read back as the same float, written fixed or
// with an exponent, whichever is shorter (fixed on a tie); from_chars takes an optional '-', then
// digits with an optional point and exponent, or inf, infinity, nan (any case), and nothing else.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace cp::browser {

struct ToCharsResult {
    char* ptr;
    std::errc ec;
};
struct FromCharsResult {
    const char* ptr;
    std::errc ec;
};

namespace detail {

inline ToCharsResult Put(char* first, char* last, const char* text, size_t n) {
    if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc()};
}

// The digits of `m` (exactly `digits` of them) and exponent `e` read back as `v`.
inline bool ReadsBack(unsigned long m, int e, float v) {
    char text[48];
    std::snprintf(text, sizeof text, "%lue%d", m, e);
    return std::strtof(text, nullptr) == v;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool StartsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || (*p | 0x20) != *word) return false;
    return true;
}

}  // namespace detail

inline ToCharsResult ShortestFloat(char* first, char* last, float v) {
    const bool negative = std::signbit(v);
    if (std::isnan(v)) return negative ? detail::Put(first, last, "-nan", 4) : detail::Put(first, last, "nan", 3);
    if (std::isinf(v)) return negative ? detail::Put(first, last, "-inf", 4) : detail::Put(first, last, "inf", 3);
    if (v == 0.0f) return negative ? detail::Put(first, last, "-0", 2) : detail::Put(first, last, "0", 1);

    const float a = std::fabs(v);
    unsigned long m = 0;  // significant digits, no trailing zeros
    int digits = 0;
    int exp10 = 0;  // of the first digit
    for (int p = 1; p <= 9 && digits == 0; ++p) {
        char e[48];
        std::snprintf(e, sizeof e, "%.*e", p - 1, static_cast<double>(a));
        unsigned long n = 0;
        for (const char* c = e; *c && *c != 'e'; ++c)
            if (detail::IsDigit(*c)) n = n * 10 + static_cast<unsigned long>(*c - '0');
        const int x = std::atoi(std::strchr(e, 'e') + 1);
        const int scale = x - (p - 1);  // exponent of the last digit
        unsigned long low = 1;
        for (int i = 1; i < p; ++i) low *= 10;
        // The nearest p-digit decimal, else a neighbour: just above a power of two the interval
        // that reads back is lopsided and the nearest may fall outside it while the next one in.
        for (unsigned long c : {n, n + 1, n - 1}) {
            if (c < low || c >= low * 10) continue;
            if (detail::ReadsBack(c, scale, a)) {
                m = c;
                digits = p;
                exp10 = x;
                break;
            }
        }
    }
    while (digits > 1 && m % 10 == 0) {
        m /= 10;
        --digits;
    }
    char sig[24];
    std::snprintf(sig, sizeof sig, "%lu", m);

    std::string sci, fixed;
    if (negative) sci = fixed = "-";
    sci += sig[0];
    if (digits > 1) {
        sci += '.';
        sci += sig + 1;
    }
    char ex[16];
    std::snprintf(ex, sizeof ex, "e%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    sci += ex;
    if (exp10 >= digits - 1) {
        // A whole number: of the texts of this length the exact one is nearest (34010112, not the
        // 34010110 that would also read back).
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(a));
        fixed += whole;
    } else if (exp10 >= 0) {
        fixed.append(sig, static_cast<size_t>(exp10 + 1));
        fixed += '.';
        fixed += sig + exp10 + 1;
    } else {
        fixed += "0.";
        fixed.append(static_cast<size_t>(-exp10 - 1), '0');
        fixed += sig;
    }
    const std::string& best = fixed.size() <= sci.size() ? fixed : sci;
    return detail::Put(first, last, best.data(), best.size());
}

/// `T` is float or double. On a match the value is set; out of range leaves it as it was.
template <class T>
FromCharsResult ParseFloat(const char* first, const char* last, T& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (detail::StartsWithNoCase(p, last, "inf")) {
        p += detail::StartsWithNoCase(p, last, "infinity") ? 8 : 3;
        value = negative ? -INFINITY : INFINITY;
        return {p, std::errc()};
    }
    if (detail::StartsWithNoCase(p, last, "nan")) {
        p += 3;
        // nan(chars): letters, digits and underscores between the brackets.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (detail::IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = negative ? -NAN : NAN;
        return {p, std::errc()};
    }
    int count = 0;
    while (p != last && detail::IsDigit(*p)) ++p, ++count;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && detail::IsDigit(*p)) ++p, ++count;
    }
    if (count == 0) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && detail::IsDigit(*q)) {
            while (q != last && detail::IsDigit(*q)) ++q;
            p = q;
        }
    }
    const std::string text(first, p);
    errno = 0;
    T parsed;
    if constexpr (sizeof(T) == sizeof(float)) parsed = std::strtof(text.c_str(), nullptr);
    else parsed = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc()};
}

}  // namespace cp::browser
