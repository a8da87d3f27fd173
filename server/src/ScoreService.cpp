/*
 * Answers score submissions and board queries by running Lua scripts in Redis and turning their
 * replies into JSON responses. Board requests first pass the address limit and the board check,
 * and their arguments are checked before a board key is read or written. Submit then authenticates
 * or registers the player, and after that writes the score. The helper steps return a Response
 * whose status 0 means "go on"; another status is the finished answer and is returned as it is. An
 * unreachable Redis arrives as a RedisUnavailable exception, which the request methods turn into a
 * 503.
 */
#include "ScoreService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

#include "Crypto.h"
#include "Rules.h"

namespace scores {

using nlohmann::json;

namespace {

// Every write below is safe to repeat (the client retries a lost answer, and so does the Redis
// client through a failover): ZADD GT keeps the best, HSET sets the same name, and a claim seen
// before returns the token it got.

// KEYS: scores, names. ARGV: player, score, name. Returns {best, rank from 0, improved 0/1}.
constexpr const char* kSubmitScript = R"(
local changed = redis.call('ZADD', KEYS[1], 'GT', 'CH', ARGV[2], ARGV[1])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
return {redis.call('ZSCORE', KEYS[1], ARGV[1]), redis.call('ZREVRANK', KEYS[1], ARGV[1]), changed}
)";

// KEYS: scores, names. ARGV: n, [player]. Top n, or the n each side of the player.
// Returns {first rank from 0, id, score, name, id, score, name, ...}, or false (no such player).
constexpr const char* kEntriesScript = R"(
local from, to = 0, tonumber(ARGV[1]) - 1
if ARGV[2] then
  local r = redis.call('ZREVRANK', KEYS[1], ARGV[2])
  if not r then return false end
  from, to = math.max(0, r - tonumber(ARGV[1])), r + tonumber(ARGV[1])
end
local ids = redis.call('ZREVRANGE', KEYS[1], from, to, 'WITHSCORES')
local out = {from}
for i = 1, #ids, 2 do
  out[#out + 1] = ids[i]
  out[#out + 1] = ids[i + 1]
  out[#out + 1] = redis.call('HGET', KEYS[2], ids[i]) or ''
end
return out
)";

// KEYS: player, rate counter. ARGV: token hash, limit, window ms.
// Returns 1 (go on), 0 (unknown player or wrong token) or -ms (over the limit).
constexpr const char* kAuthScript = R"(
if redis.call('HGET', KEYS[1], 'th') ~= ARGV[1] then return 0 end
if tonumber(ARGV[2]) == 0 then return 1 end
local n = redis.call('INCR', KEYS[2])
if n == 1 then redis.call('PEXPIRE', KEYS[2], ARGV[3]) end
if n > tonumber(ARGV[2]) then return -math.max(1, redis.call('PTTL', KEYS[2])) end
return 1
)";

// KEYS: player, issued, rate counter. ARGV: token hash, masked token, keep ms, limit, window ms.
// Returns {2} (made now), {1, masked token, token hash} (made before, still in its first day),
// {0} (made before, too long ago to hand out again) or {-ms} (over the limit).
constexpr const char* kRegisterScript = R"(
if tonumber(ARGV[4]) > 0 then
  local n = redis.call('INCR', KEYS[3])
  if n == 1 then redis.call('PEXPIRE', KEYS[3], ARGV[5]) end
  if n > tonumber(ARGV[4]) then return {-math.max(1, redis.call('PTTL', KEYS[3]))} end
end
if redis.call('EXISTS', KEYS[1]) == 1 then
  local masked = redis.call('GET', KEYS[2])
  if masked then return {1, masked, redis.call('HGET', KEYS[1], 'th')} end
  return {0}
end
redis.call('HSET', KEYS[1], 'th', ARGV[1])
redis.call('SET', KEYS[2], ARGV[2], 'PX', ARGV[3])
return {2}
)";

// KEYS: counter. ARGV: limit, window ms. Returns 0, or the ms until the window ends.
constexpr const char* kLimitScript = R"(
local n = redis.call('INCR', KEYS[1])
if n == 1 then redis.call('PEXPIRE', KEYS[1], ARGV[2]) end
if n > tonumber(ARGV[1]) then return math.max(1, redis.call('PTTL', KEYS[1])) end
return 0
)";

// Sent as the PX expiry of the masked token. Once that key is gone, a repeated claim gets a 409
// instead of its token.
constexpr long long kIssuedKeepMs = 24LL * 3600 * 1000;

// The braces make Redis Cluster hash the board name alone, so "cp:b:{x}:s" and "cp:b:{x}:n" share
// a slot. The scripts take both keys at once, which a cluster refuses across slots.
std::string BoardKey(std::string_view board, char what) { return "cp:b:{" + std::string(board) + "}:" + what; }
// Suffixes such as ":iss" and ":rl" are appended after the closing brace, so a player's keys stay
// in one slot for the scripts that use them together.
std::string PlayerKey(std::string_view id) { return "cp:p:{" + std::string(id) + "}"; }

Response Error(int status, std::string_view code, std::string_view message) {
    return {status, ScoreService::ErrorBody(code, message)};
}

Response Unavailable(const RedisUnavailable& e) {
    Response r = Error(503, "unavailable", "the score store cannot be reached (" + e.what + "); send again later");
    r.retryAfterSeconds = 2;
    return r;
}

// Rounds the wait up, so a client that obeys it does not come back before the window ends: 1001 ms
// gives 2 seconds, and 1 ms gives 1.
Response Limited(long long ms) {
    Response r = Error(429, "rate_limited", "too many requests; wait and send again");
    r.retryAfterSeconds = static_cast<int>(std::max(1LL, (ms + 999) / 1000));
    return r;
}

// Empty text takes the fallback, which is not checked against `max`. On false, `out` may still
// hold a parsed number that is out of range, so callers use it only after true.
bool ParseCount(std::string_view text, int fallback, int max, int& out) {
    if (text.empty()) {
        out = fallback;
        return true;
    }
    // from_chars stops at the first character it cannot use, so the pointer must have reached the
    // end: "10x" parses 10 but is refused. A number too large for int sets `ec`.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && out >= 1 && out <= max;
}

// Redis gives ranks and change counts as integers but sorted-set scores as strings, so both forms
// are read here. Text that does not start with a number, and a nil reply, give 0.
long long ToInt(const RedisReply& r) {
    if (r.type == RedisReply::Type::Integer) return r.integer;
    long long v = 0;
    std::from_chars(r.str.data(), r.str.data() + r.str.size(), v);
    return v;
}

/// The token the player gets, masked with a pad only the claim's holder can make, so the store
/// never holds a usable secret.
std::string Pad(std::string_view claim) { return Sha256Hex("carpark-token-pad:" + std::string(claim)); }

}  // namespace

// Filled in by Authenticate and read by Submit, which writes the score under `player`. For a
// request with a valid bearer token `newToken` stays empty.
struct ScoreService::Auth {
    std::string player;
    std::string newToken;  ///< set when this request registered the player (or asked again)
};

ScoreService::ScoreService(Redis& redis, ServiceOptions options) : redis_(redis), options_(std::move(options)) {}

std::string ScoreService::ErrorBody(std::string_view code, std::string_view message) {
    return json{{"error", code}, {"message", message}}.dump();
}

// Exact match against the configured boards. The callers check it before they build board keys, so
// a request cannot create keys for a board that is not configured.
bool ScoreService::KnownBoard(std::string_view board) const {
    return std::find(options_.boards.begin(), options_.boards.end(), board) != options_.boards.end();
}

Response ScoreService::LimitAddress(std::string_view address) {
    // A limit of 0 or less turns this check off without a trip to Redis.
    if (options_.addressLimit <= 0) return {0, {}};
    std::string key = "cp:a:{" + std::string(address) + "}";
    RedisReply r = redis_.Command(key, {"EVAL", kLimitScript, "1", key, std::to_string(options_.addressLimit),
                                        std::to_string(options_.window.count())});
    if (r.IsError()) return Error(500, "store_error", r.str);
    if (r.integer > 0) return Limited(r.integer);
    return {0, {}};
}

// Expects the script's reply first and, when replicas are awaited, the reply of WAIT last; there
// must be at least one reply. WAIT answers with the number of replicas that confirmed, so with
// `waitReplicas` 2 a reply of 1 gives the 503.
Response ScoreService::CheckDurable(const std::vector<RedisReply>& replies) {
    if (replies.front().IsError()) return Error(500, "store_error", replies.front().str);
    if (options_.waitReplicas > 0 &&
        (replies.size() < 2 || replies.back().IsError() || replies.back().integer < options_.waitReplicas)) {
        // The write is on the primary but no replica has confirmed it: not promised yet. Sending
        // it again is harmless.
        Response r = Error(503, "not_confirmed", "the score is not yet on a replica; send it again");
        r.retryAfterSeconds = 1;
        return r;
    }
    return {0, {}};
}

// A non-empty Authorization header decides the path: the token must then be valid and the claim is
// ignored. Without the header the claim registers a player, or finds the one it registered before.
// On status 0 `auth.player` is set.
Response ScoreService::Authenticate(std::string_view authorization, std::string_view claim, Auth& auth) {
    if (!authorization.empty()) {
        constexpr std::string_view kBearer = "Bearer ";
        // Another scheme leaves the token empty. It then has no dot and fails the format check
        // below, so both mistakes get the same 401.
        std::string_view token =
            authorization.substr(0, kBearer.size()) == kBearer ? authorization.substr(kBearer.size()) : "";
        // A token is a 32-digit player id, a dot and a 64-digit secret. The format is checked
        // first because the id becomes part of a Redis key.
        size_t dot = token.find('.');
        if (dot == std::string_view::npos || !IsPlayerId(token.substr(0, dot)) || !IsLowerHex(token.substr(dot + 1), 64))
            return Error(401, "bad_token",
                         "the Authorization header must be 'Bearer <token>' with the token this service issued");
        auth.player = std::string(token.substr(0, dot));
        std::string key = PlayerKey(auth.player);
        // The secret itself is not sent, just its hash, to be compared with the stored 'th'. The
        // script compares before it counts, so a wrong token does not use up the player's limit.
        RedisReply r = redis_.Command(key, {"EVAL", kAuthScript, "2", key, key + ":rl", Sha256Hex(token.substr(dot + 1)),
                                            std::to_string(options_.playerLimit), std::to_string(options_.window.count())});
        if (r.IsError()) return Error(500, "store_error", r.str);
        // An unknown player has no 'th' field, which also differs from the hash, so the answer
        // does not tell an unknown id from a wrong secret.
        if (r.integer == 0) return Error(401, "bad_token", "this token is not one the service issued");
        if (r.integer < 0) return Limited(-r.integer);
        return {0, {}};
    }
    if (!IsLowerHex(claim, 64))
        return Error(400, "bad_claim",
                     "a first submission (no token) needs \"claim\": 64 random lower-case hex digits the client keeps");
    // The id follows from the claim, so the same first submission sent twice finds the same player.
    auth.player = Sha256Hex("carpark-player:" + std::string(claim)).substr(0, 32);
    std::string key = PlayerKey(auth.player);
    // Made for each attempt, before it is known whether the claim is new. If the claim was seen
    // before, the script stores nothing of it and it is replaced below.
    std::string token = RandomHex(32);
    // Redis runs a script as one step, so of two equal claims arriving together one registers and
    // the other gets the stored token. The ":rl" counter is the same one the token path uses, so
    // registrations and later submissions share a player's limit.
    std::vector<RedisCommand> cmds{{"EVAL", kRegisterScript, "3", key, key + ":iss", key + ":rl", Sha256Hex(token),
                                    XorHex(token, Pad(claim)), std::to_string(kIssuedKeepMs),
                                    std::to_string(options_.playerLimit), std::to_string(options_.window.count())}};
    // Must come last, since CheckDurable takes the final reply as the answer of WAIT.
    if (options_.waitReplicas > 0)
        cmds.push_back({"WAIT", std::to_string(options_.waitReplicas), std::to_string(options_.waitTimeout.count())});
    auto replies = redis_.Pipeline(key, cmds);
    if (Response d = CheckDurable(replies); d.status != 0) return d;
    const RedisReply& r = replies.front();
    // A reply without elements is not one of the script's answers. The placeholder keeps it out of
    // the limit, claim and token cases, so it ends in the 500 below.
    long long made = r.elements.empty() ? -99 : ToInt(r.elements[0]);
    if (made < 0 && made != -99) return Limited(-made);
    if (made == 0) return Error(409, "claim_used", "this claim got its token more than a day ago; send with that token");
    if (made == 1 && r.elements.size() == 3) {
        // The same claim gives the same pad, so a second XOR brings back the token first issued.
        // Comparing its hash with the stored one makes sure that a token which would not
        // authenticate is not handed out.
        token = XorHex(r.elements[1].str, Pad(claim));
        if (Sha256Hex(token) != r.elements[2].str) return Error(409, "claim_used", "this claim belongs to another token");
    } else if (made != 2) {
        return Error(500, "store_error", "unexpected answer while registering");
    }
    // The same "id.secret" form that the header path above takes apart.
    auth.newToken = auth.player + "." + token;
    return {0, {}};
}

// The body is checked in full before Authenticate, so a malformed submission neither registers a
// player nor counts against a player's limit. It has by then counted against the address.
Response ScoreService::Submit(std::string_view board, std::string_view authorization, std::string_view body,
                              std::string_view address) {
    try {
        if (Response l = LimitAddress(address); l.status != 0) return l;
        if (!KnownBoard(board)) return Error(404, "unknown_board", "there is no board '" + std::string(board) + "'");
        if (body.size() > kMaxBodyBytes)
            return Error(413, "too_large", "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
        // With exceptions turned off, bad JSON comes back as a discarded value, which the next
        // line tests.
        json in = json::parse(body, nullptr, false);
        if (in.is_discarded() || !in.is_object()) return Error(400, "bad_json", "the body must be a JSON object");
        auto score = in.find("score");
        // A number written with a fraction or exponent, such as 10.0, is stored as floating point
        // and refused. So is an integer too large for 64 bits.
        if (score == in.end() || !score->is_number_integer())
            return Error(400, "bad_score", "\"score\" must be a whole number");
        int64_t value = 0;
        // The parser stores integers without a minus sign as unsigned. Comparing before the cast
        // matters: 18446744073709551615 would turn into -1 as int64_t.
        if (score->is_number_unsigned()) {
            if (score->get<uint64_t>() > static_cast<uint64_t>(kMaxScore))
                return Error(400, "impossible_score", "no career gives more than " + std::to_string(kMaxScore));
            value = static_cast<int64_t>(score->get<uint64_t>());
        } else {
            value = score->get<int64_t>();
            if (value < 0) return Error(400, "negative_score", "a score is never below 0");
        }
        auto name = in.find("name");
        if (name == in.end() || !name->is_string()) return Error(400, "bad_name", "\"name\" must be text");
        if (std::string why = NameProblem(name->get_ref<const std::string&>()); !why.empty())
            return Error(400, "bad_name", why);
        auto claim = in.find("claim");
        // A claim that is missing or not text becomes empty, which matters only without an
        // Authorization header; Authenticate then answers 400.
        std::string claimText = claim != in.end() && claim->is_string() ? claim->get<std::string>() : "";

        Auth auth;
        if (Response a = Authenticate(authorization, claimText, auth); a.status != 0) return a;

        const std::string scoresKey = BoardKey(board, 's');
        std::vector<RedisCommand> cmds{{"EVAL", kSubmitScript, "2", scoresKey, BoardKey(board, 'n'), auth.player,
                                        std::to_string(value), name->get<std::string>()}};
        if (options_.waitReplicas > 0)
            cmds.push_back({"WAIT", std::to_string(options_.waitReplicas), std::to_string(options_.waitTimeout.count())});
        auto replies = redis_.Pipeline(scoresKey, cmds);
        // A new token is not returned either until the score is confirmed. The client can repeat
        // the request with the same claim and get that token.
        if (Response d = CheckDurable(replies); d.status != 0) return d;
        const RedisReply& r = replies.front();
        if (r.elements.size() != 3) return Error(500, "store_error", "unexpected answer to a submission");
        // The score is the stored best, not necessarily the one sent: with a best of 900, sending
        // 700 returns 900 and improved false, though the name is still updated. Redis ranks start
        // at 0, so 1 is added.
        json out{{"player", auth.player},
                 {"score", ToInt(r.elements[0])},
                 {"rank", ToInt(r.elements[1]) + 1},
                 {"improved", ToInt(r.elements[2]) == 1}};
        if (!auth.newToken.empty()) out["token"] = auth.newToken;
        return {200, out.dump()};
    } catch (const RedisUnavailable& e) {
        return Unavailable(e);
    }
}

// Shared by Top and Around, which check the board and `n` first. The id is passed on just for
// Around, because its presence is what makes the script center on a player.
Response ScoreService::Entries(std::string_view board, std::string_view id, int n, bool aroundPlayer) {
    const std::string scoresKey = BoardKey(board, 's');
    RedisCommand cmd{"EVAL", kEntriesScript, "2", scoresKey, BoardKey(board, 'n'), std::to_string(n)};
    if (aroundPlayer) cmd.emplace_back(id);
    RedisReply r = redis_.Command(scoresKey, cmd);
    if (r.IsError()) return Error(500, "store_error", r.str);
    // The script's false arrives as nil, not as an array. An empty board still gives an array
    // holding the first rank, so Top answers 200 with no entries.
    if (r.type != RedisReply::Type::Array) return Error(404, "no_score", "this player has no score on this board");
    json entries = json::array();
    long long rank = r.elements.empty() ? 0 : ToInt(r.elements[0]);
    // Element 0 is the first rank and triples of id, score and name follow, so 7 elements give
    // rows at 1 and 4. Counting up before use turns the rank into one from 1: a window starting at
    // 3 shows 4 first.
    for (size_t i = 1; i + 2 < r.elements.size(); i += 3) {
        entries.push_back({{"rank", ++rank},
                           {"player", r.elements[i].str},
                           {"score", ToInt(r.elements[i + 1])},
                           {"name", r.elements[i + 2].str}});
    }
    return {200, json{{"board", board}, {"entries", entries}}.dump()};
}

Response ScoreService::Top(std::string_view board, std::string_view nText, std::string_view address) {
    try {
        if (Response l = LimitAddress(address); l.status != 0) return l;
        if (!KnownBoard(board)) return Error(404, "unknown_board", "there is no board '" + std::string(board) + "'");
        int n = 0;
        if (!ParseCount(nText, 10, kMaxTop, n))
            return Error(400, "bad_count", "n must be a whole number from 1 to " + std::to_string(kMaxTop));
        return Entries(board, {}, n, false);
    } catch (const RedisUnavailable& e) {
        return Unavailable(e);
    }
}

Response ScoreService::Around(std::string_view board, std::string_view id, std::string_view nText,
                              std::string_view address) {
    try {
        if (Response l = LimitAddress(address); l.status != 0) return l;
        if (!KnownBoard(board)) return Error(404, "unknown_board", "there is no board '" + std::string(board) + "'");
        if (!IsPlayerId(id)) return Error(400, "bad_player", "a player id is 32 lower-case hex digits");
        int n = 0;
        // `n` counts each side, so the largest window is 101 rows with the player's own. It is cut
        // at the top of the board: for rank 2 from 0 and n = 5 the script reads 0 to 7.
        if (!ParseCount(nText, 5, kMaxAround, n))
            return Error(400, "bad_count", "n must be a whole number from 1 to " + std::to_string(kMaxAround));
        return Entries(board, id, n, true);
    } catch (const RedisUnavailable& e) {
        return Unavailable(e);
    }
}

Response ScoreService::Player(std::string_view board, std::string_view id, std::string_view address) {
    try {
        if (Response l = LimitAddress(address); l.status != 0) return l;
        if (!KnownBoard(board)) return Error(404, "unknown_board", "there is no board '" + std::string(board) + "'");
        if (!IsPlayerId(id)) return Error(400, "bad_player", "a player id is 32 lower-case hex digits");
        // The player's own row is the middle of a zero-wide window around them.
        RedisCommand cmd{"EVAL", kEntriesScript, "2", BoardKey(board, 's'), BoardKey(board, 'n'), "0", std::string(id)};
        RedisReply r = redis_.Command(BoardKey(board, 's'), cmd);
        if (r.IsError()) return Error(500, "store_error", r.str);
        // A found player gives exactly four elements: the rank and one triple of id, score and
        // name. Nil means there is no score.
        if (r.type != RedisReply::Type::Array || r.elements.size() != 4)
            return Error(404, "no_score", "this player has no score on this board");
        return {200, json{{"board", board},
                          {"player", r.elements[1].str},
                          {"rank", ToInt(r.elements[0]) + 1},
                          {"score", ToInt(r.elements[2])},
                          {"name", r.elements[3].str}}
                         .dump()};
    } catch (const RedisUnavailable& e) {
        return Unavailable(e);
    }
}

// Does not go through the address limit, so frequent probes are not answered with 429. A primary
// that fails to answer and a thrown RedisUnavailable both give 503, but just the second carries a
// reason and a retry time.
Response ScoreService::Health() {
    try {
        if (redis_.Healthy()) return {200, json{{"status", "ok"}}.dump()};
    } catch (const RedisUnavailable& e) {
        return Unavailable(e);
    }
    return Error(503, "unavailable", "the score store does not answer");
}

}  // namespace scores
