// The service on a six-node Redis Cluster (three primaries, a replica each) while the primary of
// the board's slot is killed: every submission the service acknowledged is on the board after
// its replica has taken over.
#include <atomic>
#include <iostream>
#include <map>
#include <mutex>

#include "ServiceFixture.h"

namespace scores::testing {
namespace {

using nlohmann::json;

// INFO names no key, so the first argument, where other calls pass one, stays empty.
std::string Info(Redis& node, const std::string& section) { return node.Command("", {"INFO", section}).str; }

// With a single seed and no retry time, a dead node shows up at once instead of being waited for.
// The polling loops below do their own repeating.
std::unique_ptr<Redis> Direct(int port) {
    RedisOptions o;
    o.seeds = {{"127.0.0.1", port}};
    o.retryFor = std::chrono::milliseconds(0);
    o.commandTimeout = std::chrono::milliseconds(1000);
    return std::make_unique<Redis>(o);
}

// A node that cannot be reached counts as not ok rather than ending the test, so this can be
// polled while nodes start or fail. Each call opens a new connection.
bool ClusterOk(int port) {
    try {
        return Direct(port)->Command("", {"CLUSTER", "INFO"}).str.find("cluster_state:ok") != std::string::npos;
    } catch (const RedisUnavailable&) {
        return false;
    }
}

// Eight senders submit rising scores while the primary is killed, and each 200 is noted on the
// test's side. At the end the board is compared with those notes, not with what was sent, since a
// refused submission carries no promise.
TEST(Cluster, AcknowledgedScoresSurviveTheLossOfAPrimary) {
    const std::string cli = testsupport::FindProgram("redis-cli");
    auto dir = ScratchDir("cluster");
    std::vector<std::unique_ptr<testsupport::RedisServer>> nodes;
    std::vector<int> ports;
    const std::vector<std::string> nodeArgs{"--cluster-enabled",      "yes",  "--cluster-config-file", "nodes.conf",
                                            "--cluster-node-timeout", "1000", "--appendonly",          "yes"};
    // Each node needs a directory of its own: all six are given the same file name, nodes.conf,
    // for their cluster state.
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(std::make_unique<testsupport::RedisServer>());
        std::string why = nodes.back()->Start(dir / std::to_string(i), nodeArgs, 0, true);
        // When only redis-cli is missing, the server did start and why is empty, so the message is
        // chosen separately.
        if (!why.empty() || cli.empty()) {
            std::cout << "cluster test skipped: " << (why.empty() ? "redis-cli is not installed" : why) << "\n";
            GTEST_SKIP() << why;
        }
        ports.push_back(nodes.back()->port());
    }
    std::vector<std::string> create{cli, "--cluster", "create"};
    for (int p : ports) create.push_back("127.0.0.1:" + std::to_string(p));
    // Six nodes with one replica each leave three primaries. The last option answers redis-cli's
    // confirmation question, which nobody is there to type.
    create.insert(create.end(), {"--cluster-replicas", "1", "--cluster-yes"});
    testsupport::ChildProcess creator;
    ASSERT_TRUE(creator.Start(create, (dir / "create.log").string()));
    std::string line;
    while (creator.ReadLine(line, std::chrono::seconds(30))) {}
    ASSERT_EQ(creator.Wait(), 0) << "redis-cli --cluster create failed; see " << (dir / "create.log");
    // The creator's exit code is not enough: each node has its own view of the cluster, so all six
    // are asked.
    for (int p : ports) ASSERT_TRUE(testsupport::WaitUntil([&] { return ClusterOk(p); }, std::chrono::seconds(20))) << p;
    // Every primary's replica in sync, so a write can be confirmed from the start.
    auto replicasInSync = [&] {
        int synced = 0;
        for (int p : ports) {
            // A primary lists an attached replica with state=online, while a replica reports
            // another role and adds 0. A sum of 3 therefore means that three primaries each have a
            // working replica.
            std::string info = Info(*Direct(p), "replication");
            synced += info.find("role:master") != std::string::npos && info.find("state=online") != std::string::npos;
        }
        return synced == 3;
    };
    ASSERT_TRUE(testsupport::WaitUntil(replicasInSync, std::chrono::seconds(20)));

    RedisOptions ro;
    // All six nodes are seeds, so the client still has live ones to ask after one is killed.
    for (int p : ports) ro.seeds.push_back({"127.0.0.1", p});
    ro.cluster = true;
    // Eight seconds of retrying leaves room for a failover, which cannot begin before the node
    // timeout of one second has passed.
    ro.retryFor = std::chrono::milliseconds(8000);
    ro.commandTimeout = std::chrono::milliseconds(1000);
    Redis redis(ro);
    ServiceOptions so;
    // A 200 now requires a replica's confirmation, which is the promise this test checks.
    so.waitReplicas = 1;
    so.waitTimeout = std::chrono::milliseconds(300);
    // The limits are off because the default of 30 submissions a minute per player would soon
    // cause refusals that have nothing to do with the lost primary.
    so.addressLimit = 0;
    so.playerLimit = 0;
    RunningService service(redis, so);

    // The primary that holds the board, and the node index of it.
    const int slot = KeySlot("cp:b:{HighScore}:s");
    // The victim is picked by this slot, so the local calculation is first checked against the
    // server's own.
    EXPECT_EQ(Direct(ports[0])->Command("", {"CLUSTER", "KEYSLOT", "cp:b:{HighScore}:s"}).integer, slot);
    int victim = -1;
    for (size_t i = 0; i < ports.size(); ++i) {
        auto n = Direct(ports[i]);
        if (Info(*n, "replication").find("role:master") == std::string::npos) continue;
        // Each range in the reply holds its first slot, its last slot and then its nodes, primary
        // first, each as address and port. The node whose own port stands as primary of the range
        // around the slot is the victim.
        RedisReply owner = n->Command("", {"CLUSTER", "SLOTS"});
        for (const auto& range : owner.elements)
            if (range.elements[0].integer <= slot && slot <= range.elements[1].integer &&
                range.elements[2].elements[1].integer == ports[i])
                victim = static_cast<int>(i);
    }
    ASSERT_GE(victim, 0);

    constexpr int kPlayers = 8;
    std::vector<std::string> tokens, ids;
    {
        auto c = service.Client();
        for (int i = 0; i < kPlayers; ++i) {
            // A 503 says the replica has not confirmed in time (a loaded machine): the game sends
            // again, and the same claim gets the same player.
            Reply r;
            for (int attempt = 0; attempt < 50; ++attempt) {
                r = Post(c, "/v1/boards/HighScore/scores",
                         json{{"score", 0}, {"name", "P" + std::to_string(i)}, {"claim", Claim(500 + i)}}.dump());
                // Only a 503 is worth another try; another status leaves the loop and meets the
                // assertion below.
                if (r.status != 503) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ASSERT_EQ(r.status, 200) << r.body.dump();
            tokens.push_back(r.body["token"]);
            ids.push_back(r.body["player"]);
        }
    }

    std::mutex mutex;
    std::map<std::string, long long> acknowledged;
    std::atomic<bool> stop{false};
    std::atomic<int> acks{0}, refusals{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < kPlayers; ++i) {
        senders.emplace_back([&, i] {
            auto c = service.Client();
            c.set_read_timeout(15, 0);
            // The score goes up after a refusal too, so the last value noted for a player is also
            // the highest one acknowledged.
            for (long long score = 1; !stop && score < 100000; ++score) {
                Reply r = Post(c, "/v1/boards/HighScore/scores",
                               json{{"score", score}, {"name", "P" + std::to_string(i)}}.dump(), tokens[i]);
                if (r.status == 200) {
                    std::lock_guard lock(mutex);
                    acknowledged[ids[i]] = score;
                    ++acks;
                } else {
                    ++refusals;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
        });
    }
    // Joining the threads also makes the map readable without the lock afterwards.
    auto stopSenders = [&] {
        stop = true;
        for (auto& t : senders) t.join();
        senders.clear();
    };
    auto acksReach = [&](int n) { return testsupport::WaitUntil([&] { return acks >= n; }, std::chrono::seconds(20)); };

    ASSERT_TRUE(acksReach(50));
    const int victimPort = ports[static_cast<size_t>(victim)];
    // SIGKILL cannot be handled, so the server gets no chance to pass on or save anything before
    // it goes.
    nodes[static_cast<size_t>(victim)]->Kill(SIGKILL);
    // A replica of the killed node takes its slots.
    const bool failedOver = testsupport::WaitUntil(
        [&] {
            // One survivor is enough if it names another port as primary for the slot and reports
            // the cluster as ok. A node that does not answer is skipped and asked again at the
            // next poll.
            for (size_t i = 0; i < ports.size(); ++i) {
                if (static_cast<int>(i) == victim) continue;
                try {
                    auto n = Direct(ports[i]);
                    for (const auto& range : n->Command("", {"CLUSTER", "SLOTS"}).elements)
                        if (range.elements[0].integer <= slot && slot <= range.elements[1].integer &&
                            range.elements[2].elements[1].integer != victimPort && ClusterOk(ports[i]))
                            return true;
                } catch (const RedisUnavailable&) {}
            }
            return false;
        },
        std::chrono::seconds(20));
    // The threads must be joined before the assertion leaves the test, because destroying a
    // joinable std::thread ends the program.
    if (!failedOver) stopSenders();
    ASSERT_TRUE(failedOver) << "no replica took over the killed primary's slots";
    // The new primary has no replica until the old node comes back (as its replica): until then
    // nothing is acknowledged, because nothing could survive the next loss.
    const int beforeRestart = acks;
    // The same directory brings back the node's nodes.conf and so its old identity in the cluster;
    // the same port puts it where the others knew it.
    ASSERT_EQ(nodes[static_cast<size_t>(victim)]->Start(dir / std::to_string(victim), nodeArgs, victimPort, true), "");
    const bool resumed = acksReach(beforeRestart + 50);
    stopSenders();
    ASSERT_TRUE(resumed) << "no acknowledgements after the old primary came back as a replica";
    // Without a refusal the kill may have missed the board's shard, and the check below would
    // prove nothing.
    EXPECT_GT(refusals.load(), 0) << "the loss was never seen";

    auto c = service.Client();
    for (const auto& [id, score] : acknowledged) {
        Reply r = Get(c, "/v1/boards/HighScore/players/" + id);
        ASSERT_EQ(r.status, 200) << id;
        // The board may hold more than was acknowledged: if 57 got a 200 and 58 was written but
        // not confirmed in time, 58 is a refusal here and can still stand.
        EXPECT_GE(r.body["score"].get<long long>(), score) << "an acknowledged score was lost for " << id;
    }
    std::cout << "cluster: " << acks << " acknowledged, " << refusals << " refused while the shard had no replica\n";
    nodes.clear();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace scores::testing
