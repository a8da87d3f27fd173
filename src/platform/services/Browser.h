#pragma once
// Opening a web address in the system browser, and its recording double.
#include <string>
#include <string_view>
#include <vector>

namespace cp {

class Browser {
public:
    virtual ~Browser() = default;
    /// Opens an address in the system browser. Only http and https addresses are opened; anything
    /// else is refused and logged. Returns whether it was handed to the system.
    virtual bool OpenURL(std::string_view url) = 0;
};

/// True for a well-formed http:// or https:// address with no control characters or spaces.
bool IsWebAddress(std::string_view url);

class RecordingBrowser final : public Browser {
public:
    std::vector<std::string> opened;
    bool OpenURL(std::string_view url) override {
        if (!IsWebAddress(url)) return false;
        opened.emplace_back(url);
        return true;
    }
};

}  // namespace cp
