#pragma once
// The desktop's score sender: HTTP or HTTPS to the score service, with short time-outs.
#include <memory>
#include <string>

#include "platform/services/ScoreSender.h"

namespace cp {

class HttpScoreSender final : public ScoreSender {
public:
    /// `url`: the service's address, http:// or https://, optionally with a path it lives under.
    explicit HttpScoreSender(const std::string& url);
    ~HttpScoreSender() override;

    SendOutcome Submit(std::string_view board, int64_t score, std::string_view name, std::string_view token,
                       std::string_view claim) override;
    bool Fetch(std::string_view board, int n, std::string_view player, OnlineBoard& out, std::string& error) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cp
