/*
 * Posts scores to a JSON service over HTTP and reads rankings back from it. The constructor splits
 * the address once into an origin and a path prefix; Submit and Fetch each build a new client from
 * the origin and put the prefix before their request paths. Both run a reply through the helpers
 * below, which accept a body that is not JSON.
 */
#include "platform/services/http/HttpScoreSender.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace cp {

using nlohmann::json;

struct HttpScoreSender::Impl {
    std::string origin;  ///< scheme://host[:port]
    std::string prefix;  ///< the path the service lives under, without a trailing '/'

    httplib::Client Client() const {
        httplib::Client c(origin);
        // A score can wait; a game closing should not.
        c.set_connection_timeout(3, 0);
        c.set_read_timeout(5, 0);
        c.set_write_timeout(5, 0);
        c.set_tcp_nodelay(true);
        return c;
    }
};

namespace {

// Tests the result first, since without a response there is no body or status to read. A string
// "message" in a JSON object is preferred; failing that, the first 200 bytes of the raw body keep
// a long error page short.
std::string Message(const httplib::Result& r) {
    if (!r) return "no answer: " + httplib::to_string(r.error());
    // With exceptions turned off, a malformed body gives a discarded value, for which is_object()
    // is false.
    json body = json::parse(r->body, nullptr, false);
    std::string text = body.is_object() && body.contains("message") && body["message"].is_string()
                           ? body["message"].get<std::string>()
                           : r->body.substr(0, 200);
    return "HTTP " + std::to_string(r->status) + ": " + text;
}

// A missing or misshapen list gives an empty result; elements that are not objects are skipped,
// and absent fields become 0 or empty.
std::vector<OnlineEntry> Entries(const json& body) {
    std::vector<OnlineEntry> out;
    if (!body.is_object() || !body.contains("entries") || !body["entries"].is_array()) return out;
    for (const auto& e : body["entries"]) {
        if (!e.is_object()) continue;
        OnlineEntry x;
        x.rank = e.value("rank", int64_t{0});
        x.player = e.value("player", "");
        x.name = e.value("name", "");
        x.score = e.value("score", int64_t{0});
        out.push_back(std::move(x));
    }
    return out;
}

}  // namespace

HttpScoreSender::HttpScoreSender(const std::string& url) : impl_(std::make_unique<Impl>()) {
    size_t scheme = url.find("://");
    // Searching from 3 past the scheme's end skips the slashes of "://". Without a scheme the
    // whole text becomes the origin; a path of "/api/" ends up as the prefix "/api".
    size_t path = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
    impl_->origin = url.substr(0, path);
    impl_->prefix = path == std::string::npos ? "" : url.substr(path);
    while (!impl_->prefix.empty() && impl_->prefix.back() == '/') impl_->prefix.pop_back();
}

HttpScoreSender::~HttpScoreSender() = default;

SendOutcome HttpScoreSender::Submit(std::string_view board, int64_t score, std::string_view name, std::string_view token,
                                    std::string_view claim) {
    json body{{"score", score}, {"name", name}};
    // The claim is sent only when there is no token; otherwise the header identifies the player.
    if (token.empty()) body["claim"] = claim;
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + std::string(token));
    auto client = impl_->Client();
    auto r = client.Post((impl_->prefix + "/v1/boards/" + std::string(board) + "/scores").c_str(), headers, body.dump(),
                         "application/json");
    SendOutcome out;
    out.message = Message(r);
    // Without an answer the kind keeps its default and only the message is filled.
    if (!r) return out;
    if (r->has_header("Retry-After")) out.retryAfterSeconds = std::atoi(r->get_header_value("Retry-After").c_str());
    if (r->status == 200) {
        json reply = json::parse(r->body, nullptr, false);
        // A 200 counts as accepted even if its body cannot be parsed; player and token are then
        // left as they were.
        out.kind = SendOutcome::Kind::Accepted;
        if (reply.is_object()) {
            out.player = reply.value("player", "");
            out.token = reply.value("token", "");
        }
    } else if (r->status == 401) {
        out.kind = SendOutcome::Kind::Refused;
        out.tokenRejected = !token.empty();
    } else if (r->status >= 400 && r->status < 500 && r->status != 408 && r->status != 429) {
        // 408 and 429 do not count as refusals: like a 5xx, they leave the kind at its default.
        out.kind = SendOutcome::Kind::Refused;
    }
    return out;
}

bool HttpScoreSender::Fetch(std::string_view board, int n, std::string_view player, OnlineBoard& out, std::string& error) {
    auto client = impl_->Client();
    const std::string base = impl_->prefix + "/v1/boards/" + std::string(board);
    auto top = client.Get((base + "/top?n=" + std::to_string(n)).c_str());
    if (!top || top->status != 200) {
        error = Message(top);
        return false;
    }
    out.top = Entries(json::parse(top->body, nullptr, false));
    // Cleared first, so a failed second request leaves no rows from an earlier call. That failure
    // does not fail the fetch.
    out.around.clear();
    if (!player.empty()) {
        auto around = client.Get((base + "/players/" + std::string(player) + "/around?n=2").c_str());
        if (around && around->status == 200) out.around = Entries(json::parse(around->body, nullptr, false));
    }
    return true;
}

std::unique_ptr<ScoreSender> MakeScoreSender(const std::string& url) { return std::make_unique<HttpScoreSender>(url); }

}  // namespace cp
