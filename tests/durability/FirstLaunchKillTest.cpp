// The first launch killed in its first 50 ms: at moments drawn from a fixed seed, and at every
// single change it makes to the store's files while the file and its log are being made (a
// window too short for timed kills to find often). Every later start is durable, sets nothing
// aside and holds every value the killed game had seen committed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/HeadlessRun.h"
#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "scenes/SceneList.h"
#include "support/ShimVfs.h"
#include "support/TempDir.h"

namespace carpark {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A third of the kills anywhere in the first 50 ms, the others in the first 5 and the first 1,
// where the directory, the file and its log are made: a first launch commits its first value
// within about a millisecond.
constexpr int kKills = 300;
constexpr int kLanes = 4;  // first launches killed side by side, each in its own directory
constexpr long kWindowsUs[] = {50000, 5000, 1000};

/// What the child tells the parent: the last "Coins" it saw committed.
struct Shared {
    std::atomic<int> committed{0};
};

[[noreturn]] void FirstLaunch(const fs::path& data, Shared* shared) {
    Options o;
    o.headless = true;
    o.dataDir = data.string();
    auto e = MakeGameEngine(o, true);
    e->log().SetEcho(false);
    if (!e->prefs().durable()) _exit(11);
    e->scenes().LoadScene(kMenuScene);
    for (int i = 1;; ++i) {
        e->prefs().SetInt(keys::Coins, i);
        e->prefs().FlushAndWait();
        if (!e->prefs().durable()) _exit(12);
        shared->committed.store(i);
        e->Frame(1.0f / 60.0f);
    }
}

// ---- a kill at the n-th change to the files ----

/// Kills the process at the n-th write, sync, truncation or deletion of any of the store's files.
struct KillAtStep final : testsupport::VfsObserver {
    std::atomic<int> left{0};
    int Change(int64_t) override {
        if (left.fetch_sub(1) == 1) kill(getpid(), SIGKILL);
        return SQLITE_OK;
    }
};

struct Lane {
    std::unique_ptr<TempDir> root;
    fs::path data;
    Shared* shared = nullptr;
    pid_t pid = -1;
    Clock::time_point killAt;
};

/// The store after the kill, as the next start opens it; empty when it is sound.
std::string Check(const Lane& lane) {
    const int committed = lane.shared->committed.load();
    cp::Log log;
    log.SetEcho(false);
    std::string fault;
    {
        GameStore s = OpenGameStore(lane.data.string(), log);
        if (!s.durable) return "the next start ran on memory: " + (log.lines().empty() ? "" : log.lines()[0].text);
        for (const auto& e : fs::directory_iterator(lane.data))
            if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-")) return "a file was set aside";
        const int coins = s.prefs->GetInt(keys::Coins);
        // The value being committed at the kill may or may not have landed; nothing before it is lost.
        if (coins < committed || coins > committed + 1)
            return "holds Coins " + std::to_string(coins) + " after " + std::to_string(committed) + " was committed";
        s.prefs->SetInt(keys::Coins, 100000 + committed);
    }
    GameStore again = OpenGameStore(lane.data.string(), log);
    if (!again.durable || again.prefs->GetInt(keys::Coins) != 100000 + committed)
        return "a value of the next start was lost";
    return {};
}

TEST(Kill, AFirstLaunchKilledInItsFirst50MsLeavesADurableStore) {
    std::mt19937_64 rng(20261224);

    void* mem = mmap(nullptr, sizeof(Shared) * kLanes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    std::vector<Lane> lanes(kLanes);
    int started = 0, checked = 0, committedSome = 0;
    std::string failure;
    auto start = [&](Lane& lane, int k) {
        lane.root = std::make_unique<TempDir>("carpark-first-launch");
        lane.data = lane.root->path() / "data";  // not there yet: the first launch makes it
        lane.shared = new (static_cast<Shared*>(mem) + (&lane - lanes.data())) Shared;
        std::fflush(nullptr);
        lane.pid = fork();
        if (lane.pid == 0) FirstLaunch(lane.data, lane.shared);
        const long window = kWindowsUs[static_cast<size_t>(k) % std::size(kWindowsUs)];
        lane.killAt = Clock::now() + std::chrono::microseconds(std::uniform_int_distribution<long>(0, window)(rng));
        ++started;
    };
    for (auto& lane : lanes) start(lane, started);
    while (checked < kKills && failure.empty()) {
        for (auto& lane : lanes) {
            if (lane.pid <= 0 || Clock::now() < lane.killAt) continue;
            kill(lane.pid, SIGKILL);
            int status = 0;
            waitpid(lane.pid, &status, 0);
            lane.pid = -1;
            if (!WIFSIGNALED(status)) {
                failure = "the first launch ended by itself (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
                break;
            }
            if (std::string fault = Check(lane); !fault.empty()) {
                failure = "after kill " + std::to_string(checked + 1) + ": " + fault;
                break;
            }
            committedSome += lane.shared->committed.load() > 0;
            ++checked;
            if (started < kKills) start(lane, started);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (auto& lane : lanes)
        if (lane.pid > 0) {
            kill(lane.pid, SIGKILL);
            waitpid(lane.pid, nullptr, 0);
        }
    munmap(mem, sizeof(Shared) * kLanes);
    ASSERT_EQ(failure, "");
    EXPECT_EQ(checked, kKills);
    std::printf("first launch: %d kills within 50 ms, %d of them before the first value was committed\n", checked,
                checked - committedSome);
    // The window covers both sides: kills before the store was made and kills in play.
    EXPECT_GT(committedSome, 0);
    EXPECT_LT(committedSome, kKills);
}

// Every change the first launch makes to the files before its first commit is returned, one
// kill each: the first start after each is durable and keeps the committed value.
TEST(Kill, AFirstLaunchKilledAtEachChangeToItsFilesLeavesADurableStore) {
    void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    int killedAt = 0;
    for (int step = 1;; ++step) {
        ASSERT_LT(step, 400) << "the first launch never got to its first commit";
        Lane lane;
        lane.root = std::make_unique<TempDir>("carpark-first-launch");
        lane.data = lane.root->path() / "data";
        lane.shared = new (mem) Shared;
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            static KillAtStep killer;
            killer.left = step;
            testsupport::InstallShimVfs("carpark-kill-at-step", killer, true);
            Options o;
            o.headless = true;
            o.dataDir = lane.data.string();
            auto e = MakeGameEngine(o, true);
            e->log().SetEcho(false);
            e->prefs().SetInt(keys::Coins, 1);
            e->prefs().FlushAndWait();
            if (!e->prefs().durable()) _exit(11);
            lane.shared->committed.store(1);
            _exit(0);  // no closing: what is on disk now is what a kill would leave
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the first launch did not save (kill point " << step << ")";
            break;  // got through: every earlier step was a kill point
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string fault = Check(lane);
        ASSERT_EQ(fault, "") << "killed at change " << step << " to the files";
        killedAt = step;
    }
    munmap(mem, sizeof(Shared));
    std::printf("first launch: killed at each of its %d changes to the files before the first commit\n", killedAt);
    EXPECT_GT(killedAt, 3);
}

}  // namespace
}  // namespace carpark
