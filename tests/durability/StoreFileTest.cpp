// Store files the loader must set aside rather than run on memory: found by fuzzing the loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Keys.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PrefsFile.h"
#include "support/TempDir.h"

namespace {

namespace keys = carpark::keys;
namespace fs = std::filesystem;

std::string SavedStore(const TempDir& dir) {
    cp::Log log;
    log.SetEcho(false);
    {
        auto s = cp::OpenStore(keys::kRegistry, dir.path(), log);
        EXPECT_TRUE(s.durable);
        s.prefs->SetInt(keys::Coins, 250);
        s.prefs->FlushAndWait();
    }
    return ReadBytes(dir / "prefs.sqlite");
}

TEST(StoreFile, AHeaderSQLiteCannotUseIsSetAsideAndAFreshStoreOpens) {
    struct Patch {
        size_t at;
        std::string bytes;
    };
    const struct {
        const char* what;
        std::vector<Patch> patches;
    } cases[] = {
        // refused with a plain error
        {"unknown schema format", {{44, "\xf9\xf9\xf9\xf9"}}},
        // a write version over a rollback-journal read version: SQLite only reads such a file
        {"read-only format version", {{18, std::string("\x3d\x01", 2)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string bytes = SavedStore(dir);
        ASSERT_GT(bytes.size(), 100u);
        for (const auto& p : c.patches) bytes.replace(p.at, p.bytes.size(), p.bytes);
        WriteBytes(dir / "prefs.sqlite", bytes);

        cp::Log log;
        log.SetEcho(false);
        auto s = cp::OpenStore(keys::kRegistry, dir.path(), log);
        EXPECT_TRUE(s.durable) << "the game ran on memory beside an unusable file";
        EXPECT_EQ(s.prefs->GetInt(keys::Coins), 0);
        int aside = 0;
        for (const auto& f : fs::directory_iterator(dir.path()))
            if (const std::string n = f.path().filename().string(); n.rfind("prefs.sqlite.corrupt-", 0) == 0 &&
                                                                    n.find("-wal") == std::string::npos &&
                                                                    n.find("-shm") == std::string::npos) {
                ++aside;
                EXPECT_TRUE(ReadBytes(f.path()) == bytes) << "the file set aside was changed";
            }
        EXPECT_EQ(aside, 1);
        EXPECT_TRUE(log.Contains("moved to"));

        // And the fresh store keeps what is written to it.
        s.prefs->SetInt(keys::Coins, 12);
        s.prefs->FlushAndWait();
        s.prefs.reset();
        auto again = cp::OpenStore(keys::kRegistry, dir.path(), log);
        EXPECT_TRUE(again.durable);
        EXPECT_EQ(again.prefs->GetInt(keys::Coins), 12);
    }
}

fs::path SourceDir() {
    const char* src = std::getenv("CARPARK_SOURCE_DIR");
    return src ? fs::path(src) : fs::path();
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& f : fs::directory_iterator(dir)) out.push_back(f.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The files the loader's fuzzing found, kept with its seeds, and files found broken in play:
// each is set aside untouched, a durable store opens, and the scratch files SQLite made while
// looking (an empty log and its index) are not kept as if they had been found.
TEST(StoreFile, FilesFoundBrokenAreSetAsideAlone) {
    if (SourceDir().empty()) GTEST_SKIP() << "CARPARK_SOURCE_DIR is not set (CTest sets it)";
    for (const char* name : {"schema_format", "write_version", "header_sizes", "toobig", "wal_header_1", "wal_header_2"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(SourceDir() / "tests/fuzz/corpus/StoreFileFuzz" / name);
        ASSERT_GT(bytes.size(), 100u);
        TempDir dir;
        WriteBytes(dir / "prefs.sqlite", bytes);
        cp::Log log;
        log.SetEcho(false);
        auto s = cp::OpenStore(keys::kRegistry, dir.path(), log);
        EXPECT_TRUE(s.durable) << "the game ran on memory beside an unusable file";
        s.prefs->SetInt(keys::Coins, 31);
        s.prefs.reset();
        const auto names = Names(dir.path());
        ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
        EXPECT_EQ(names[0], "prefs.sqlite");
        EXPECT_TRUE(names[1].starts_with("prefs.sqlite.corrupt-")) << names[1];
        EXPECT_TRUE(ReadBytes(dir / names[1]) == bytes) << "the file set aside was changed";
        auto again = cp::OpenStore(keys::kRegistry, dir.path(), log);
        EXPECT_TRUE(again.durable);
        EXPECT_EQ(again.prefs->GetInt(keys::Coins), 31);
    }
}

// A kill in the first milliseconds of a first launch leaves the new file and a hot journal:
// the journal is rolled back and the store goes on saving, nothing set aside.
TEST(StoreFile, AHotJournalOfAKilledFirstLaunchIsRolledBack) {
    if (SourceDir().empty()) GTEST_SKIP() << "CARPARK_SOURCE_DIR is not set (CTest sets it)";
    const fs::path found = SourceDir() / "tests/durability/files/killed-at-first-launch";
    TempDir dir;
    for (const char* f : {"prefs.sqlite", "prefs.sqlite-journal"}) WriteBytes(dir / f, ReadBytes(found / f));
    cp::Log log;
    log.SetEcho(false);
    {
        auto s = cp::OpenStore(keys::kRegistry, dir.path(), log);
        ASSERT_TRUE(s.durable) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(s.prefs->saveProblem().empty());
        s.prefs->SetInt(keys::Coins, 700);
        s.prefs->SetInt(keys::LStars[2], 3);
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    for (const auto& n : Names(dir.path())) EXPECT_FALSE(n.starts_with("prefs.sqlite.corrupt-")) << n;
    auto again = cp::OpenStore(keys::kRegistry, dir.path(), log);
    ASSERT_TRUE(again.durable);
    EXPECT_EQ(again.prefs->GetInt(keys::Coins), 700);
    EXPECT_EQ(again.prefs->GetInt(keys::LStars[2]), 3);
}

}  // namespace
