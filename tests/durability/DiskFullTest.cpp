// A disk with no room left: the store keeps saving on a nearly full disk, keeps in memory what a
// full one refuses, says why, and writes it all once there is room again; nothing written before
// is lost. Run on a VFS that counts bytes (any machine) and on a small tmpfs (where one can be
// mounted).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/Keys.h"
#include "durability/QuotaVfs.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/prefs/SqliteBackend.h"
#include "support/TempDir.h"

namespace {

namespace keys = carpark::keys;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Waits (up to a generous limit) for the writer to get the held rows in on its own.
bool WaitUntilDurable(const cp::Prefs& p) {
    for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms))
        if (p.durable()) return true;
    return false;
}

int Errors(const cp::Log& log) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.level == cp::LogLevel::Error;
    return n;
}

struct OnQuota : ::testing::Test {
    TempDir dir;
    cp::Log log;
    std::unique_ptr<cp::Prefs> prefs;
    void SetUp() override {
        log.SetEcho(false);
        quota::Install();
        quota::disk().freeBytes = 64 << 20;
        quota::disk().full = false;
        quota::disk().refused = 0;
        auto opened = cp::SqliteBackend::Open(dir / "prefs.sqlite", cp::SqliteBackend::Mode::ReadWrite, quota::kVfsName);
        ASSERT_EQ(opened.status, cp::SqliteBackend::Status::Ok) << opened.reason;
        prefs = std::make_unique<cp::Prefs>(keys::kRegistry);
        prefs->Attach(std::move(opened.backend), &log);
    }
    void TearDown() override { quota::disk().full = false; }
};

// Every commit appends to the log; one that is never cut back fills what the disk has left.
TEST_F(OnQuota, ANearlyFullDiskTakesEveryCommit) {
    cp::Prefs& p = *prefs;
    p.SetInt(keys::Coins, 1);
    p.FlushAndWait();
    quota::disk().freeBytes = 512 << 10;
    int failed = 0;
    for (int i = 0; i < 1000; ++i) {
        p.SetInt(keys::Coins, i);
        p.SetFloat(keys::Ingametime, static_cast<float>(i) * 0.5f);
        p.SetFloat(keys::Fuelammount[i % 13], static_cast<float>(i % 100));
        p.FlushAndWait();
        failed += !p.durable();
    }
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    prefs.reset();
    auto again = cp::OpenStore(keys::kRegistry, dir.path(), log);
    EXPECT_EQ(again.prefs->GetInt(keys::Coins), 999);
}

TEST_F(OnQuota, WritesAFullDiskRefusesAreKeptAndLandWhenThereIsRoom) {
    cp::Prefs& p = *prefs;
    p.SetInt(keys::Coins, 100);
    p.SetInt(keys::LStars[0], 3);
    p.SetString(keys::CustomPlate, "BEFORE");
    p.FlushAndWait();
    ASSERT_TRUE(p.durable());

    quota::disk().full = true;
    p.SetInt(keys::Coins, 200);
    p.SetFloat(keys::Fuelammount[0], 50.0f);
    p.FlushAndWait();
    EXPECT_FALSE(p.durable());
    EXPECT_EQ(p.saveProblem(), "the disk is full");
    p.SetInt(keys::Coins, 250);
    p.SetInt(keys::Parktimes, 9);
    p.FlushAndWait();
    EXPECT_FALSE(p.durable());
    EXPECT_GT(quota::disk().refused.load(), 0);
    EXPECT_EQ(Errors(log), 1) << "the failure is said once";
    EXPECT_EQ(p.GetInt(keys::Coins), 250);

    // Room again: the held rows go in without the game writing anything more.
    const uint32_t version = p.saveStateVersion();
    quota::disk().full = false;
    EXPECT_TRUE(WaitUntilDurable(p));
    EXPECT_TRUE(p.saveProblem().empty());
    EXPECT_NE(p.saveStateVersion(), version);
    EXPECT_TRUE(log.Contains("written again"));

    p.SetInt(keys::Coins, 300);
    p.SetString(keys::CustomPlate, "AFTER");
    p.FlushAndWait();
    EXPECT_TRUE(p.durable());
    prefs.reset();

    auto again = cp::OpenStore(keys::kRegistry, dir.path(), log);
    ASSERT_TRUE(again.durable);
    const cp::Prefs& q = *again.prefs;
    EXPECT_EQ(q.GetInt(keys::Coins), 300);
    EXPECT_EQ(q.GetInt(keys::LStars[0]), 3);
    EXPECT_EQ(q.GetFloat(keys::Fuelammount[0]), 50.0f);
    EXPECT_EQ(q.GetInt(keys::Parktimes), 9);
    EXPECT_EQ(q.GetString(keys::CustomPlate), "AFTER");
}

// ---- the same on a real file system ----

/// Writes to `path` until the disk has no room; false when it never ran out.
bool FillUp(const fs::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return false;
    static const std::string block(4096, 'x');
    bool full = false;
    for (int i = 0; i < (1 << 16) && !full; ++i)
        if (write(fd, block.data(), block.size()) < static_cast<ssize_t>(block.size())) full = true;
    // The last partial block: every byte taken.
    for (int i = 0; i < 4096 && full; ++i)
        if (write(fd, "x", 1) != 1) break;
    close(fd);
    return full;
}

/// The scenario in the child: 0 when it held, else a line on `report` and 1; 20 when no tmpfs
/// could be mounted.
int OnTmpfs(int report) {
    auto fail = [&](const std::string& why) {
        (void)!write(report, why.data(), why.size());
        return 1;
    };
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 20;
    TempDir mountPoint;
    if (mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=4m") != 0) return 20;
    // Off again before the directory under it is removed.
    struct Unmount {
        const fs::path& at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint.path()};
    const fs::path data = mountPoint / "data", filler = mountPoint / "filler";
    cp::Log log;
    log.SetEcho(false);
    auto s = cp::OpenStore(keys::kRegistry, data, log);
    if (!s.durable) return fail("the store did not open on the tmpfs");
    cp::Prefs& p = *s.prefs;
    p.SetInt(keys::Coins, 100);
    p.SetInt(keys::LStars[4], 2);
    p.FlushAndWait();

    // Nearly full: a few hundred kilobytes left.
    if (!FillUp(filler)) return fail("the tmpfs never filled");
    fs::resize_file(filler, fs::file_size(filler) - (400 << 10));
    for (int i = 0; i < 1000; ++i) {
        p.SetInt(keys::Parktimes, i);
        p.SetFloat(keys::Ingametime, static_cast<float>(i));
        p.FlushAndWait();
        if (!p.durable()) return fail("commit " + std::to_string(i) + " failed on a nearly full disk");
    }

    // Full: long plates need pages the disk no longer has.
    if (!FillUp(filler)) return fail("the tmpfs never filled the second time");
    bool refused = false;
    int i = 0;
    for (; i < 400 && !refused; ++i) {
        p.SetString(keys::CustomPlate, std::string(20000, static_cast<char>('a' + i % 26)) + std::to_string(i));
        p.SetInt(keys::Coins, 1000 + i);
        p.FlushAndWait();
        refused = !p.durable();
    }
    if (!refused) return fail("a full disk took 400 long plates");
    const std::string plate = p.GetString(keys::CustomPlate);
    fs::remove(filler);
    if (!WaitUntilDurable(p)) return fail("the store did not write again once there was room");
    p.SetInt(keys::PLevel, 7);
    p.FlushAndWait();
    if (!p.durable()) return fail("a write after the room came back failed");
    s.prefs.reset();

    auto again = cp::OpenStore(keys::kRegistry, data, log);
    const cp::Prefs& q = *again.prefs;
    if (!again.durable) return fail("the store did not reopen");
    if (q.GetInt(keys::LStars[4]) != 2) return fail("a value from before the disk filled was lost");
    if (q.GetInt(keys::Parktimes) != 999) return fail("a value of the nearly full disk was lost");
    if (q.GetInt(keys::Coins) != 1000 + i - 1 || q.GetString(keys::CustomPlate) != plate)
        return fail("a value the full disk refused was lost");
    if (q.GetInt(keys::PLevel) != 7) return fail("a value written after the room came back was lost");
    return 0;
}

TEST(DiskFull, OnASmallTmpfs) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        _exit(OnTmpfs(pipeFds[1]));
    }
    close(pipeFds[1]);
    std::string why;
    char buf[256];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) why.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died: signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WEXITSTATUS(status) == 20) GTEST_SKIP() << "no tmpfs can be mounted here; the counting VFS tests stand in";
    EXPECT_EQ(WEXITSTATUS(status), 0) << why;
}

}  // namespace
