// What the game thread pays for the store: no allocation on int and float access, and no file
// access at all once the store is open.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "core/Keys.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqliteBackend.h"
#include "support/TempDir.h"

#include "support/CountingAllocator.h"
#include "support/ShimVfs.h"

namespace {

namespace keys = carpark::keys;

// Counts, per thread, every call that reaches a file.
struct FileWatch final : testsupport::VfsObserver {
    std::atomic<bool> on{false};
    std::thread::id game;
    std::atomic<int> gameCalls{0}, otherCalls{0};
    void Call() override {
        if (!on.load()) return;
        (std::this_thread::get_id() == game ? gameCalls : otherCalls).fetch_add(1);
    }
};
FileWatch g_watch;
constexpr const char* kWatchVfs = "carpark-file-watch";

void InstallWatchVfs() { testsupport::InstallShimVfs(kWatchVfs, g_watch, false); }

// One physics step of the active car and one frame of the menu, roughly: about a dozen reads
// and three writes, then the frame end.
void PlayFrame(cp::Prefs& p, int frame, volatile float& sink) {
    float acc = 0.0f;
    for (int k = 0; k < 12; ++k)
        acc += static_cast<float>(p.GetInt(keys::kRegistry.size() > 0 ? keys::Drivesel : keys::Acc));
    acc += static_cast<float>(p.GetInt(keys::Acc) + p.GetInt(keys::Refill) + p.GetInt(keys::Parkleft, 1));
    acc += p.GetFloat(keys::CurrF) + p.GetFloat(keys::Health) + p.GetFloat(keys::Fuelammount[4], 100.0f);
    acc += static_cast<float>(p.GetString(keys::CustomPlate).size());
    for (auto k : keys::LStars) acc += static_cast<float>(p.GetInt(k));
    p.SetFloat(keys::Health, 100.0f - static_cast<float>(frame % 50));
    p.SetFloat(keys::CurrF, static_cast<float>(frame) * 0.01f);
    p.SetInt(keys::Tleft, 300 - frame / 60);
    sink = acc;
}

struct StoreHotPath : ::testing::Test {
    TempDir dir;
    cp::Log log;
    void SetUp() override { log.SetEcho(false); }
};

TEST_F(StoreHotPath, IntAndFloatReadsAndWritesAllocateNothing) {
    auto opened = cp::SqliteBackend::Open(dir / "prefs.sqlite");
    ASSERT_EQ(opened.status, cp::SqliteBackend::Status::Ok);
    cp::Prefs p(keys::kRegistry);
    p.Attach(std::move(opened.backend), &log);
    p.SetString(keys::CustomPlate, "A LONG PLATE TEXT THAT NEEDS THE HEAP");
    p.SetInt(keys::Coins, 10);
    p.FlushAndWait();

    volatile float sink = 0.0f;
    const long before = t_allocations;
    for (int frame = 0; frame < 2000; ++frame) {
        PlayFrame(p, frame, sink);
        // Keys written for the first time, and keys written again while dirty.
        p.SetInt(keys::NewC[frame % 13], 1);
        p.SetFloat(keys::Fuelammount[frame % 13], 50.0f);
        p.SetInt(keys::Coins, p.GetInt(keys::Coins) + 1);
    }
    EXPECT_EQ(t_allocations - before, 0);
    // The counter does see allocations: a text write allocates.
    p.SetString(keys::CustomPlate, std::string(200, 'x'));
    EXPECT_GT(t_allocations - before, 0);
}

TEST_F(StoreHotPath, TheGameThreadNeverTouchesTheFileOnceOpen) {
    InstallWatchVfs();
    if (HasFatalFailure()) return;
    auto opened = cp::SqliteBackend::Open(dir / "prefs.sqlite", cp::SqliteBackend::Mode::ReadWrite, kWatchVfs);
    ASSERT_EQ(opened.status, cp::SqliteBackend::Status::Ok);
    auto p = std::make_unique<cp::Prefs>(keys::kRegistry);
    p->Attach(std::move(opened.backend), &log);  // opening reads here, once

    g_watch.game = std::this_thread::get_id();
    g_watch.gameCalls = 0;
    g_watch.otherCalls = 0;
    g_watch.on = true;
    volatile float sink = 0.0f;
    for (int frame = 0; frame < 240; ++frame) {
        PlayFrame(*p, frame, sink);
        if (frame % 60 == 0) p->SetInt(keys::Coins, frame);
        if (frame % 90 == 0) p->SetString(keys::CustomPlate, "PLATE " + std::to_string(frame));
        p->Tick(frame / 60.0);         // frame ends: hand-overs every 0.5 s
        if (frame == 120) p->Flush();  // a scene change
    }
    p->FlushAndWait();  // quit: waits for the writer
    p.reset();          // and the file is closed on the writer thread
    g_watch.on = false;

    EXPECT_EQ(g_watch.gameCalls.load(), 0);
    EXPECT_GT(g_watch.otherCalls.load(), 0);  // the watch does see the writer's work

    // What was written is there.
    auto again = cp::SqliteBackend::Open(dir / "prefs.sqlite");
    cp::Prefs q(keys::kRegistry);
    q.Attach(std::move(again.backend), &log);
    EXPECT_EQ(q.GetInt(keys::Coins), 180);
    EXPECT_EQ(q.GetString(keys::CustomPlate), "PLATE 180");
    EXPECT_EQ(q.GetInt(keys::Tleft), 300 - 239 / 60);
}

}  // namespace
