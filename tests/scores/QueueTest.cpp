// The game's score queue against the real service: scores made while the service is down reach
// it once it is up, exactly once, though the game was killed in between.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/services/ScoreQueue.h"
#include "support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;

// Runs the game as child processes against a score service and a Redis server on loopback. RunGame
// returns the exit status and output of a whole run, while Top asks the service itself what it
// holds. The steps build on each other: queue a score and kill the game, bring up the service,
// send, raise the score, then take the service away. One temporary data directory carries the
// queue and the player's identity from run to run.
struct GameRun {
    int status = -1;
    std::string out;
};

GameRun RunGame(const std::vector<std::string>& args) {
    // The test skips before any call when the variable is unset, since a std::string cannot be
    // built from null.
    std::vector<std::string> argv{std::getenv("CARPARK_BINARY")};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess p;
    GameRun r;
    // A child that did not start leaves status at -1, which no check for 0 takes for success.
    if (!p.Start(argv, "/dev/null")) return r;
    std::string line;
    while (p.ReadLine(line, 60s)) r.out += line + "\n";
    r.status = p.Wait();
    return r;
}

nlohmann::json Top(int port) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Get("/v1/boards/HighScore/top?n=10");
    // parse is told not to throw, so a body that is not JSON gives a discarded value. No response
    // gives null, which the tests count as zero entries.
    return r ? nlohmann::json::parse(r->body, nullptr, false) : nlohmann::json();
}

TEST(ScoreQueue, ScoresMadeOfflineArriveOnceAfterAKill) {
    const char* game = std::getenv("CARPARK_BINARY");
    const char* service = std::getenv("CARPARK_SCORES_BINARY");
    if (!game || !service) GTEST_SKIP() << "CARPARK_BINARY and CARPARK_SCORES_BINARY are set by CTest";
    // The process id keeps runs side by side apart; leftovers under a reused id are removed next.
    auto dir = std::filesystem::temp_directory_path() / ("carpark-queue-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    const std::string data = (dir / "data").string();
    // Picked before anything listens on it, because the game's settings must name the same port
    // while the service is down and once it is up.
    const int port = testsupport::FreeLoopbackPort();
    {
        std::ofstream conf(dir / "data" / "carpark.conf");
        conf << "scores.url = http://127.0.0.1:" << port << "\nscores.name = Tester\n";
    }
    ASSERT_EQ(RunGame({"prefs", "set", "TotalXP", "645", "--data-dir", data}).status, 0);

    // The menu reports the score as it opens; the service is not there. Killed mid-run.
    {
        ChildProcess p;
        ASSERT_TRUE(p.Start({game, "--headless", "--frames", "100000000", "--data-dir", data}, "/dev/null"));
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                // Read from outside while the game runs, so the score is known to be on disk
                // before the kill.
                auto q = cp::ScoreQueue::Load(data);
                return q.pending.size() == 1 && q.pending[0].score == 645;
            },
            20s));
        p.Kill(SIGKILL);
    }

    testsupport::RedisServer redis;
    std::string why = redis.Start(dir / "redis");
    if (!why.empty()) {
        std::cout << "score queue test skipped: " << why << "\n";
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << why;
    }
    ChildProcess svc;
    ASSERT_TRUE(svc.Start({service, "--listen", "127.0.0.1:" + std::to_string(port), "--redis",
                           "127.0.0.1:" + std::to_string(redis.port())},
                          (dir / "service.log").string()));
    std::string line;
    // The service's first line doubles as its ready signal; the game is not started again before
    // it.
    ASSERT_TRUE(svc.ReadLine(line)) << "the service did not start; see " << (dir / "service.log");
    EXPECT_NE(line.find("listening on 127.0.0.1:" + std::to_string(port)), std::string::npos) << line;

    // The next start sends what the killed one queued.
    ASSERT_EQ(RunGame({"--headless", "--frames", "30", "--data-dir", data}).status, 0);
    nlohmann::json top = Top(port);
    ASSERT_EQ(top["entries"].size(), 1u) << top.dump();
    EXPECT_EQ(top["entries"][0]["score"], 645);
    EXPECT_EQ(top["entries"][0]["name"], "Tester");
    auto queue = cp::ScoreQueue::Load(data);
    EXPECT_TRUE(queue.pending.empty());
    // The queue file must hold the same player id as the service's entry.
    EXPECT_EQ(queue.Player(), top["entries"][0]["player"]);

    // Later scores go to the same entry, with the token it got.
    ASSERT_EQ(RunGame({"prefs", "set", "TotalXP", "700", "--data-dir", data}).status, 0);
    ASSERT_EQ(RunGame({"--headless", "--frames", "30", "--data-dir", data}).status, 0);
    top = Top(port);
    ASSERT_EQ(top["entries"].size(), 1u) << top.dump();
    EXPECT_EQ(top["entries"][0]["score"], 700);

    GameRun board = RunGame({"leaderboard", "--data-dir", data});
    EXPECT_EQ(board.status, 0);
    EXPECT_NE(board.out.find("(online, http://127.0.0.1:" + std::to_string(port) + ")"), std::string::npos) << board.out;
    EXPECT_NE(board.out.find("1. Tester  700"), std::string::npos) << board.out;
    EXPECT_NE(board.out.find("you: 1. Tester  700"), std::string::npos) << board.out;

    // With the service gone the command says so, shows the local board and fails.
    svc.Kill(SIGTERM);
    GameRun offline = RunGame({"leaderboard", "--data-dir", data});
    // status is the raw wait status, so a code other than 0 has to be unpacked with WEXITSTATUS.
    EXPECT_EQ(WEXITSTATUS(offline.status), 1);
    EXPECT_NE(offline.out.find("Leaderboard HighScore:"), std::string::npos) << offline.out;
    EXPECT_NE(offline.out.find("1. 700"), std::string::npos) << offline.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
