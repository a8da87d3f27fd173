/*
 * Judges an address by its text alone: the scheme in either case, a length limit, forbidden
 * characters, then the first character of the host.
 */
#include "platform/services/Browser.h"

#include <cctype>

namespace cp {

bool IsWebAddress(std::string_view url) {
    auto starts = [&](std::string_view p) {
        if (url.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    size_t hostStart;
    if (starts("https://")) hostStart = 8;
    else if (starts("http://")) hostStart = 7;
    else return false;
    if (url.size() <= hostStart || url.size() > 2048) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>') return false;
    }
    char first = url[hostStart];
    return first != '/' && first != '@' && first != ':';
}

}  // namespace cp
