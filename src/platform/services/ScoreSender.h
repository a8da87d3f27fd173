#pragma once
// How scores reach the online board: a small interface, so a build without an HTTP client (the
// browser's) compiles with the null sender or one of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

struct SendOutcome {
    enum class Kind {
        Accepted,  ///< on the board (or a better score already was)
        Refused,   ///< the service will never take it (bad name, unknown board...): drop it
        Retry,     ///< unreachable, busy or failing: send again later
    };
    Kind kind = Kind::Retry;
    /// The service's wait hint for Retry, seconds; 0 when it gave none.
    int retryAfterSeconds = 0;
    /// On the first accepted submission: the player's id and token.
    std::string player, token;
    std::string message;  ///< why, for the log
    /// Refused because the service does not know the token sent (its store was reset).
    bool tokenRejected = false;
};

struct OnlineEntry {
    int64_t rank = 0;
    std::string player, name;
    int64_t score = 0;
};

struct OnlineBoard {
    std::vector<OnlineEntry> top;
    /// The player's own entry and its neighbours, when the player has one.
    std::vector<OnlineEntry> around;
};

class ScoreSender {
public:
    virtual ~ScoreSender() = default;
    /// Sends one score; blocks for at most the sender's time-outs. `token` empty: the first
    /// submission, identified by `claim`. Called from the uploader's thread only.
    virtual SendOutcome Submit(std::string_view board, int64_t score, std::string_view name, std::string_view token,
                               std::string_view claim) = 0;
    /// The top `n` and the entries around `player` (when not empty). False with `error` set
    /// when the board cannot be read.
    virtual bool Fetch(std::string_view board, int n, std::string_view player, OnlineBoard& out, std::string& error) = 0;
};

/// For builds with no way to send: every score stays queued.
class NullScoreSender final : public ScoreSender {
public:
    SendOutcome Submit(std::string_view, int64_t, std::string_view, std::string_view, std::string_view) override {
        return {SendOutcome::Kind::Retry, 0, {}, {}, "this build cannot send scores"};
    }
    bool Fetch(std::string_view, int, std::string_view, OnlineBoard&, std::string& error) override {
        error = "this build cannot reach the online board";
        return false;
    }
};

/// The sender this build has for `url` (an http or https address of the score service).
std::unique_ptr<ScoreSender> MakeScoreSender(const std::string& url);

}  // namespace cp
