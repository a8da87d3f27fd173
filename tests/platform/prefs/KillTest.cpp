// A game killed at any moment: the file opens afterwards and holds every value written more than
// a second before the kill, with the writes of one frame all there or all missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "core/Keys.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PrefsFile.h"
#include "support/TempDir.h"

namespace {

namespace keys = carpark::keys;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

constexpr int kMaxFrames = 60000;

// What the child tells the parent, in memory both can see.
struct Shared {
    std::atomic<int> frame{0};      // last frame whose writes are complete
    std::atomic<int> handOvers{0};  // frame ends that handed the writes to the writer
    double writtenAt[kMaxFrames];   // when each frame's writes were complete
};

// Every frame writes the frame number into a burst of keys of all three types; a frame that buys
// a car takes the coins and sets the buy key in the same frame.
void WriteFrame(cp::Prefs& p, int f) {
    p.SetInt(keys::Coins, f);
    for (auto k : keys::CBuy) p.SetInt(k, f);
    p.SetInt(keys::Tleft, f);
    p.SetInt(keys::Parktimes, f);
    for (auto k : keys::Fuelammount) p.SetFloat(k, static_cast<float>(f));
    p.SetFloat(keys::Health, static_cast<float>(f));
    p.SetString(keys::CustomPlate, std::to_string(f));
}

[[noreturn]] void RunChild(const std::filesystem::path& dir, Shared* shared) {
    cp::Log log;
    log.SetEcho(false);
    auto store = cp::OpenStore(keys::kRegistry, dir, log);
    if (!store.durable) _exit(3);
    cp::Prefs& p = *store.prefs;
    const int start = p.GetInt(keys::Coins);
    for (int f = start + 1; f < kMaxFrames; ++f) {
        WriteFrame(p, f);
        shared->writtenAt[f] = Now();
        shared->frame.store(f);
        const bool pending = p.dirtyCount() > 0;
        p.Tick(Now());
        if (pending && p.dirtyCount() == 0) shared->handOvers.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _exit(0);
}

struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(StoreKill, AKilledGameLosesAtMostTheLastSecondAndNeverATornFrame) {
    TempDir dir;
    void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    Shared* shared = new (mem) Shared;

    // The kill lands at several distances after a hand-over: before, during and after its commit.
    const double delays[] = {0.0, 0.0005, 0.2};
    int lastValue = 0;
    for (double delay : delays) {
        SCOPED_TRACE("kill " + std::to_string(delay) + " s after a hand-over");
        shared->frame = 0;
        shared->handOvers = 0;
        Child child;
        child.pid = fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) RunChild(dir.path(), shared);

        const double deadline = Now() + 10.0;
        while (shared->handOvers.load() < 2 && Now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(shared->handOvers.load(), 2) << "the child did not run";
        const int seen = shared->handOvers.load();
        while (shared->handOvers.load() == seen && Now() < deadline) std::this_thread::yield();
        const double until = Now() + delay;
        while (Now() < until) {}
        const double killedAt = Now();
        ASSERT_EQ(kill(child.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        child.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

        const int last = shared->frame.load();
        int required = 0;
        for (int f = 1; f <= last; ++f)
            if (shared->writtenAt[f] > 0.0 && shared->writtenAt[f] <= killedAt - 1.0) required = f;

        cp::Log log;
        log.SetEcho(false);
        auto store = cp::OpenStore(keys::kRegistry, dir.path(), log);
        ASSERT_TRUE(store.durable);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        cp::Prefs& p = *store.prefs;
        const int got = p.GetInt(keys::Coins);
        EXPECT_GE(got, required) << "frames up to " << required << " were written over a second before the kill";
        EXPECT_LE(got, last);
        EXPECT_GT(got, lastValue) << "nothing new was kept";
        // One frame, one transaction: every key of the burst holds the same frame.
        for (auto k : keys::CBuy) EXPECT_EQ(p.GetInt(k), got) << k.name;
        EXPECT_EQ(p.GetInt(keys::Tleft), got);
        EXPECT_EQ(p.GetInt(keys::Parktimes), got);
        for (auto k : keys::Fuelammount) EXPECT_EQ(p.GetFloat(k), static_cast<float>(got)) << k.name;
        EXPECT_EQ(p.GetFloat(keys::Health), static_cast<float>(got));
        EXPECT_EQ(p.GetString(keys::CustomPlate), std::to_string(got));
        lastValue = got;
        // The next child goes on from here, as the game would after a restart.
        for (int f = 0; f <= last && f < kMaxFrames; ++f) shared->writtenAt[f] = 0.0;
    }
    shared->~Shared();
    munmap(mem, sizeof(Shared));
}

}  // namespace
