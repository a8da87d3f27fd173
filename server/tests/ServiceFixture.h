/*
 * Lets a test speak to the score service over HTTP, as a game would, while it keeps the Redis
 * client underneath in its own hands. RunningService borrows that client, which must outlive it,
 * and serves from its own thread. Post and Get send through a client made by it and turn the
 * result into a Reply, whose status stays 0 when no answer came.
 */
#pragma once
// A real redis-server of the test's own and the service on a free loopback port, in process.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <thread>

#include "Crypto.h"
#include "HttpApi.h"
#include "Redis.h"
#include "ScoreService.h"
#include "support/ChildProcess.h"

namespace scores::testing {

// The process id keeps runs at the same time apart. A second call with the same name wipes the
// first directory.
inline std::filesystem::path ScratchDir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("carpark-scores-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

/// The service over `redis` on 127.0.0.1 at a free port, until destroyed.
class RunningService {
public:
    RunningService(Redis& redis, ServiceOptions options, HttpOptions http = {}) : service_(redis, std::move(options)) {
        http.threads = 8;
        Mount(server_, service_, http);
        // Binding comes before the thread starts, so the port is known by the time the constructor
        // returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        testsupport::WaitUntil([&] { return server_.is_running(); }, std::chrono::seconds(5));
    }
    ~RunningService() {
        // Stopping makes the listening call return; without it the join would wait forever.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(10, 0);
        return c;
    }

private:
    ScoreService service_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

struct Reply {
    int status = 0;
    nlohmann::json body;
    std::string retryAfter;
};

inline Reply ToReply(const httplib::Result& r) {
    Reply out;
    if (!r) return out;
    out.status = r->status;
    // With exceptions off, a body that is not JSON becomes a discarded value instead of throwing.
    out.body = nlohmann::json::parse(r->body, nullptr, false);
    out.retryAfter = r->get_header_value("Retry-After");
    return out;
}

inline Reply Post(httplib::Client& c, const std::string& path, const std::string& body, const std::string& token = {}) {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return ToReply(c.Post(path.c_str(), h, body, "application/json"));
}

inline Reply Get(httplib::Client& c, const std::string& path) { return ToReply(c.Get(path.c_str())); }

/// A client's claim: 64 hex digits, different for each `seed`.
inline std::string Claim(int seed) { return Sha256Hex("test claim " + std::to_string(seed)); }

}  // namespace scores::testing
