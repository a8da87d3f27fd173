/*
 * Decides whether a player name can be shown and whether a player id is well formed. NameProblem
 * decodes the UTF-8 by hand in one pass and returns the first problem it meets, or an empty
 * string.
 */
#include "Rules.h"

#include "Crypto.h"

namespace scores {

std::string NameProblem(std::string_view name) {
    if (name.find_first_not_of(' ') == std::string_view::npos) return "name is empty";
    size_t chars = 0;
    for (size_t i = 0; i < name.size();) {
        auto b = static_cast<unsigned char>(name[i]);
        uint32_t cp = 0;
        size_t len = 0;
        if (b < 0x80) cp = b, len = 1;
        else if ((b & 0xe0) == 0xc0) cp = b & 0x1fu, len = 2;
        else if ((b & 0xf0) == 0xe0) cp = b & 0x0fu, len = 3;
        else if ((b & 0xf8) == 0xf0) cp = b & 0x07u, len = 4;
        else return "name is not valid UTF-8";
        // Without this check a sequence cut off at the end would be read past the view.
        if (i + len > name.size()) return "name is not valid UTF-8";
        for (size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(name[i + k]);
            if ((c & 0xc0) != 0x80) return "name is not valid UTF-8";
            cp = (cp << 6) | (c & 0x3fu);
        }
        // The smallest code point each length may carry, indexed by `len`: bytes C0 80 decode to
        // 0, below 0x80, so that overlong form is refused.
        static constexpr uint32_t kMinOf[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinOf[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return "name is not valid UTF-8";
        if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) return "name has control characters";
        ++chars;
        i += len;
    }
    if (chars > kMaxNameChars) return "name is longer than " + std::to_string(kMaxNameChars) + " characters";
    return {};
}

bool IsPlayerId(std::string_view id) { return IsLowerHex(id, 32); }

}  // namespace scores
