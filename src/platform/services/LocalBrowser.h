#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/services/Browser.h"

namespace cp {

class Log;

/// Opens web pages: only http and https addresses are handed on. Headless it only logs the
/// address; the window build passes the function that asks the system to open it.
class LocalBrowser final : public Browser {
public:
    using Opener = std::function<bool(const std::string& url)>;

    explicit LocalBrowser(Log& log, Opener opener = {});
    bool OpenURL(std::string_view url) override;

    /// Addresses handed on, in order (what a headless run "opened").
    const std::vector<std::string>& opened() const { return opened_; }

private:
    Log& log_;
    Opener opener_;
    std::vector<std::string> opened_;
};

/// An address made safe to write into a log line: control characters shown as '?', at most 200
/// characters.
std::string PrintableAddress(std::string_view url);

}  // namespace cp
