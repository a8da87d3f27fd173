#pragma once
// The score service's requests, independent of the HTTP library: each takes what a request
// carries and returns a status and a JSON body. It keeps no state between requests (all of it is
// in Redis), so any number of copies can serve the same boards.
//
// Keys (the {tag} puts a board's keys, or a player's, in one cluster slot):
//   cp:b:{BOARD}:s   sorted set, player id -> best score (ZADD GT: it only rises)
//   cp:b:{BOARD}:n   hash, player id -> name
//   cp:p:{ID}        hash, th = SHA-256 of the player's token (never the token)
//   cp:p:{ID}:iss    the token masked with the player's claim, for a day: a lost first answer
//                    can be asked again
//   cp:p:{ID}:rl     submissions in the current window
//   cp:a:{ADDRESS}   requests in the current window
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "Redis.h"

namespace scores {

struct ServiceOptions {
    std::vector<std::string> boards{"HighScore"};
    /// Replicas that must hold a write before it is acknowledged (WAIT); 0 for a lone Redis.
    int waitReplicas = 0;
    std::chrono::milliseconds waitTimeout{1000};
    /// Requests per address, and submissions per player, in one window; 0 turns a limit off.
    int addressLimit = 600;
    int playerLimit = 30;
    std::chrono::milliseconds window{60000};
};

struct Response {
    int status = 200;
    std::string body;  ///< JSON
    int retryAfterSeconds = 0;
};

class ScoreService {
public:
    ScoreService(Redis& redis, ServiceOptions options);

    /// POST /v1/boards/{board}/scores. `authorization` is the Authorization header ("" when none).
    Response Submit(std::string_view board, std::string_view authorization, std::string_view body, std::string_view address);
    /// GET /v1/boards/{board}/top?n=
    Response Top(std::string_view board, std::string_view n, std::string_view address);
    /// GET /v1/boards/{board}/players/{id}
    Response Player(std::string_view board, std::string_view id, std::string_view address);
    /// GET /v1/boards/{board}/players/{id}/around?n=
    Response Around(std::string_view board, std::string_view id, std::string_view n, std::string_view address);
    /// GET /healthz
    Response Health();

    /// "application/json" error body.
    static std::string ErrorBody(std::string_view code, std::string_view message);

private:
    struct Auth;
    bool KnownBoard(std::string_view board) const;
    /// A refusal when the address is over its limit; status 0 when it may go on.
    Response LimitAddress(std::string_view address);
    Response Entries(std::string_view board, std::string_view id, int n, bool aroundPlayer);
    Response Authenticate(std::string_view authorization, std::string_view claim, Auth& auth);
    /// Replies of a write that ended with WAIT: an error response, or status 0 when durable.
    Response CheckDurable(const std::vector<RedisReply>& replies);

    Redis& redis_;
    ServiceOptions options_;
};

}  // namespace scores
