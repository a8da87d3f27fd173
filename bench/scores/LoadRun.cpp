// A bounded load run against a running score service: a fixed number of submissions and reads
// from a fixed number of concurrent clients, then throughput and latency percentiles. It stops by
// itself. scripts/scores-load starts Redis and the service for it.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// While the run lasts, each instance is filled by one client thread, so no lock is needed. A
// latency is kept only for a 200 answer; anything else just raises the failure count.
struct Stats {
    std::vector<double> micros;
    long failures = 0;
};

// Reorders v: nth_element puts the sample of rank i in its sorted place without a full sort. The
// rank is p times the count, rounded down, so with 5 samples p 0.5 gives index 2, the third
// smallest. The clamp covers p 1.0, which would point one past the end.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

// The first match wins, and the loop stops one short so that argv[i + 1] is a value. A flag given
// as the last word is therefore ignored.
int Arg(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) {
            int v = fallback;
            // On text that is no number from_chars leaves v alone, so the fallback stands.
            std::from_chars(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]), v);
            return v;
        }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int port = Arg(argc, argv, "--port", 8080);
    const int clients = Arg(argc, argv, "--clients", 64);
    const int submits = Arg(argc, argv, "--submits", 100000);
    const int reads = Arg(argc, argv, "--reads", 100000);
    // clients is a divisor further down, so zero must be turned away here.
    if (clients < 1 || submits < 0 || reads < 0) {
        std::cerr << "usage: carpark-scores-load --port P [--clients 64] [--submits 100000] [--reads 100000]\n";
        return 2;
    }

    // One player per client, registered before the clock starts.
    std::vector<std::string> tokens(static_cast<size_t>(clients)), ids(static_cast<size_t>(clients));
    {
        httplib::Client c("127.0.0.1", port);
        for (int i = 0; i < clients; ++i) {
            char claim[65];
            // 64 zero-padded digits and the terminator fill the 65 bytes exactly. Counting from i
            // + 1 gives each client its own claim: client 15 gets one that ends in 10.
            std::snprintf(claim, sizeof claim, "%064x", i + 1);
            nlohmann::json body{{"score", 0}, {"name", "Load " + std::to_string(i)}, {"claim", claim}};
            auto r = c.Post("/v1/boards/HighScore/scores", body.dump(), "application/json");
            if (!r || r->status != 200) {
                std::cerr << "carpark-scores-load: cannot register a player at 127.0.0.1:" << port << "\n";
                return 1;
            }
            auto j = nlohmann::json::parse(r->body);
            tokens[static_cast<size_t>(i)] = j["token"];
            ids[static_cast<size_t>(i)] = j["player"];
        }
    }

    // Sized before the threads start and not resized afterwards, so each thread can write to its
    // own element while the others run.
    std::vector<Stats> submitStats(static_cast<size_t>(clients)), readStats(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int t = 0; t < clients; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            c.set_read_timeout(10, 0);
            const size_t me = static_cast<size_t>(t);
            // The first clients take one extra each, so the shares add up to the total: 10
            // submissions over 4 clients make 3, 3, 2 and 2.
            const int mySubmits = submits / clients + (t < submits % clients);
            const int myReads = reads / clients + (t < reads % clients);
            httplib::Headers auth{{"Authorization", "Bearer " + tokens[me]}};
            // Submissions and reads interleaved, as players would send them.
            for (int s = 0, r = 0; s < mySubmits || r < myReads;) {
                // A tie goes to a submission, so the two kinds alternate until one runs out. With
                // 3 submissions and 1 read the order is submit, read, submit, submit.
                const bool submit = s < mySubmits && (r >= myReads || s <= r);
                auto t0 = Clock::now();
                // Scores rise by one with each submission of a client. Reads alternate too: even
                // ones fetch the top ten, odd ones the client's own player.
                httplib::Result res =
                    submit ? c.Post("/v1/boards/HighScore/scores", auth,
                                    "{\"score\":" + std::to_string(s + 1) + ",\"name\":\"Load " + std::to_string(t) + "\"}",
                                    "application/json")
                           : (r % 2 ? c.Get(("/v1/boards/HighScore/players/" + ids[me]).c_str())
                                    : c.Get("/v1/boards/HighScore/top?n=10"));
                double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                Stats& st = submit ? submitStats[me] : readStats[me];
                // The time of a failed request is dropped, so a timeout shows in the failure count
                // and not in the percentiles.
                if (res && res->status == 200) st.micros.push_back(us);
                else ++st.failures;
                (submit ? s : r)++;
            }
        });
    }
    for (auto& th : threads) th.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // Merges the samples of all clients before ranking them, since percentiles taken per client
    // could not be combined afterwards. Returns the failures, which decide the exit code.
    auto report = [&](const char* what, std::vector<Stats>& per) {
        std::vector<double> all;
        long failures = 0;
        for (auto& s : per) {
            all.insert(all.end(), s.micros.begin(), s.micros.end());
            failures += s.failures;
        }
        const size_t ok = all.size();
        const double p50 = Percentile(all, 0.50), p99 = Percentile(all, 0.99);
        std::printf("%-8s %7zu ok %5ld failed   p50 %7.2f ms   p99 %7.2f ms\n", what, ok, failures, p50 / 1000, p99 / 1000);
        return failures;
    };
    std::printf("%d clients, %d submissions and %d reads in %.2f s: %.0f requests/s\n", clients, submits, reads, seconds,
                (submits + reads) / seconds);
    long failed = report("submit", submitStats) + report("read", readStats);
    return failed == 0 ? 0 : 1;
}
