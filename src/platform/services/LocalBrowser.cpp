/*
 * Hands web addresses to an opener function, or just logs them when none was given, and records
 * the ones handed on. A refused address or a failed opener returns false and leaves that record as
 * it was.
 */
#include "platform/services/LocalBrowser.h"

#include "platform/engine/Log.h"

namespace cp {

std::string PrintableAddress(std::string_view url) {
    constexpr size_t kMax = 200;
    std::string out;
    for (char c : url.substr(0, kMax)) {
        // As a plain char, a byte from 0x80 up may be negative and would compare below 0x20.
        auto u = static_cast<unsigned char>(c);
        out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
    }
    if (url.size() > kMax) out += "...";
    return out;
}

LocalBrowser::LocalBrowser(Log& log, Opener opener) : log_(log), opener_(std::move(opener)) {}

bool LocalBrowser::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        log_.Warning("browser: refused to open \"" + PrintableAddress(url) + "\": only http and https addresses are opened");
        return false;
    }
    std::string address(url);
    if (!opener_) {
        log_.Info("browser: open " + address);
        opened_.push_back(address);
        return true;
    }
    if (!opener_(address)) {
        log_.Warning("browser: the system could not open " + address);
        return false;
    }
    opened_.push_back(address);
    return true;
}

}  // namespace cp
