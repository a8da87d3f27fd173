// carpark-scores: the online leaderboard service. See server/README.md.
#include <httplib.h>
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <thread>

#include "src/HttpApi.h"
#include "src/Redis.h"
#include "src/ScoreService.h"

namespace {

// The defaults named here are plain text, so a default changed in main or in the option structs
// has to be changed here as well.
constexpr const char* kUsage = R"(usage: carpark-scores [options]
  --listen HOST:PORT       where to serve HTTP (default 127.0.0.1:8080; port 0 picks a free one)
  --redis HOST:PORT        one Redis (default 127.0.0.1:6379)
  --cluster HOST:PORT,...  a Redis Cluster: any of its nodes (the rest are learnt from them)
  --boards NAME,...        the boards it keeps (default HighScore)
  --wait-replicas N        replicas that must hold a write before it is acknowledged (default 0)
  --wait-timeout-ms MS     how long to wait for them (default 1000)
  --address-limit N        requests per client address in a window (default 600; 0 = off)
  --player-limit N         submissions per player in a window (default 30; 0 = off)
  --window-s S             the rate-limit window (default 60)
  --threads N              requests served at once (default 64)
  --trust-forwarded-for    behind a load balancer: the client address is the last X-Forwarded-For entry
)";

// The whole string must be the number: "30s", "+5" and an empty string all fail. out may already
// be overwritten when this returns false ("30s" stores 30), so a caller must not go on with it.
bool ParseInt(const std::string& s, int& out, int min) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= min;
}

// Empty pieces are dropped: "a,,b," gives a and b, and an empty string gives an empty list. For
// the last piece comma is set to the string's length, so from ends one past it and stops the loop.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= s.size()) {
        size_t comma = s.find(',', from);
        if (comma == std::string::npos) comma = s.size();
        if (comma > from) out.push_back(s.substr(from, comma - from));
        from = comma + 1;
    }
    return out;
}

}  // namespace

// Returns 2 for bad options, 1 when Redis setup, binding or listening fails, and 0 for --help or
// after a stop by signal.
int main(int argc, char** argv) {
    scores::RedisOptions redis;
    scores::ServiceOptions service;
    scores::HttpOptions http;
    scores::HostPort listen{"127.0.0.1", 8080};
    redis.seeds = {{"127.0.0.1", 6379}};
    int windowSeconds = 60;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the value it returns, so the loop carries on with the next option. Call it
        // once per option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "carpark-scores: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // Does not return, so the lines after a check can rely on the value having parsed.
        auto bad = [&](const std::string& v) {
            std::cerr << "carpark-scores: bad value for " << a << ": '" << v << "'\n" << kUsage;
            std::exit(2);
        };
        int n = 0;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--listen") {
            std::string v = value();
            // Port 0 is not an address to reach but is one to listen on: any free port.
            if (v.ends_with(":0") && v.size() > 2) listen = {v.substr(0, v.size() - 2), 0};
            else if (!scores::ParseHostPort(v, listen)) bad(v);
        } else if (a == "--redis" || a == "--cluster") {
            std::string v = value();
            // Replaces the default address and whatever an earlier --redis or --cluster gave, so
            // the last of them wins.
            redis.seeds.clear();
            redis.cluster = a == "--cluster";
            for (const auto& part : Split(v)) {
                scores::HostPort hp;
                if (!scores::ParseHostPort(part, hp)) bad(v);
                redis.seeds.push_back(hp);
            }
            // A list such as "a:1,b:2" is accepted only with --cluster; --redis takes exactly one
            // address. A value of only commas leaves no seeds and is refused for both.
            if (redis.seeds.empty() || (!redis.cluster && redis.seeds.size() != 1)) bad(v);
        } else if (a == "--boards") {
            service.boards = Split(value());
            if (service.boards.empty()) bad("");
        } else if (a == "--wait-replicas") {
            std::string v = value();
            if (!ParseInt(v, service.waitReplicas, 0)) bad(v);
        } else if (a == "--wait-timeout-ms") {
            std::string v = value();
            if (!ParseInt(v, n, 1)) bad(v);
            service.waitTimeout = std::chrono::milliseconds(n);
        } else if (a == "--address-limit") {
            std::string v = value();
            if (!ParseInt(v, service.addressLimit, 0)) bad(v);
        } else if (a == "--player-limit") {
            std::string v = value();
            if (!ParseInt(v, service.playerLimit, 0)) bad(v);
        } else if (a == "--window-s") {
            std::string v = value();
            if (!ParseInt(v, windowSeconds, 1)) bad(v);
        } else if (a == "--threads") {
            std::string v = value();
            if (!ParseInt(v, http.threads, 1)) bad(v);
        } else if (a == "--trust-forwarded-for") {
            http.trustForwardedFor = true;
        } else {
            std::cerr << "carpark-scores: unknown option '" << a << "'\n" << kUsage;
            return 2;
        }
    }
    service.window = std::chrono::seconds(windowSeconds);

    // SIGINT and SIGTERM stop the server from a thread of its own (a handler may not call it).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before any thread is created: new threads inherit the mask, which leaves both
    // signals pending for the sigwait below instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the other side has closed then returns an error instead of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<scores::Redis> store;
    try {
        // An unreachable Redis does not stop the start: the constructor throws RedisUnavailable
        // only for an empty seed list, and connecting is tried again when commands are sent.
        store = std::make_unique<scores::Redis>(redis);
    } catch (const scores::RedisUnavailable& e) {
        std::cerr << "carpark-scores: " << e.what << "\n";
        return 1;
    }
    // The declaration order matters: the service uses the store and the server's handlers refer to
    // the service, so they must be destroyed in the reverse order.
    scores::ScoreService scoreService(*store, service);
    httplib::Server server;
    scores::Mount(server, scoreService, http);
    int port = listen.port;
    // Both ways of binding end in one test: a failure leaves port at -1, and a free port picked by
    // the system replaces the 0.
    if (port == 0) port = server.bind_to_any_port(listen.host);
    else if (!server.bind_to_port(listen.host, port)) port = -1;
    if (port <= 0) {
        std::cerr << "carpark-scores: cannot listen on " << listen.Text() << "\n";
        return 1;
    }
    // Takes the blocked signal as an ordinary call, outside any handler, and server.stop() then
    // makes listen_after_bind return in main.
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    });
    // Detached because main can also end without a signal, when listening fails, and a join would
    // then wait for ever.
    stopper.detach();
    // Tests and scripts read this line to learn the port.
    std::printf("carpark-scores: listening on %s:%d, Redis %s%s\n", listen.host.c_str(), port,
                redis.cluster ? "cluster at " : "at ", redis.seeds.front().Text().c_str());
    // Output to a pipe is buffered, so without the flush a waiting script would not see the port
    // while the server runs.
    std::fflush(stdout);
    bool ok = server.listen_after_bind();
    return ok ? 0 : 1;
}
