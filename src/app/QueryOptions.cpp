/*
 * Turns the page's query into command-line words and hands them to ParseOptions, which has the
 * final say on names and values. Each pair between & signs is split at its first =, then decoded,
 * and the first one refused ends the work. ParseOptions is also asked beforehand, one name at a
 * time, whether an option is a flag.
 */
#include "app/QueryOptions.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace carpark {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands. %2C gives 2 * 16 +
        // 12 = 44, a comma.
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool OneOf(const std::string& v, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (v == w) return true;
    return false;
}

}  // namespace

ParseResult OptionsFromQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string name = Decoded(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : Decoded(pair.substr(eq + 1));
        // Checked after decoding, because an empty name would become --, which ends the options,
        // and level%3D3 would bring its own = into the argument.
        if (name.empty() || name[0] == '-' || name.find('=') != std::string::npos) {
            ParseResult r;
            r.error = "unknown option '" + name + "' in the page's address";
            return r;
        }
        if (OneOf(name,
                  {"headless", "data-dir", "script", "screenshot", "dump", "help", "fullscreen", "frames", "screen"})) {
            ParseResult r;
            r.error = "option " + name + " has no meaning in the browser";
            return r;
        }
        const std::string option = "--" + name;
        // A flag is what the parser takes without a value.
        const bool flag = ParseOptions({option}).error.empty();
        // An off value adds no argument, since the flags in Options start out false.
        if (!flag) {
            args.push_back(option + "=" + value);
        } else if (OneOf(value, {"", "1", "true", "yes", "on"})) {
            args.push_back(option);
        } else if (!OneOf(value, {"0", "false", "no", "off"})) {
            ParseResult r;
            r.error = "option " + name + " is on (1) or off (0), not '" + value + "'";
            return r;
        }
    }
    return ParseOptions(args);
}

}  // namespace carpark
