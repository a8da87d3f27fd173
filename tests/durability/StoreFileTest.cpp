// Store files the loader must set aside rather than run on memory: found by fuzzing the loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Keys.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/prefs/TempDir.h"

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

TEST(StoreFile, AHeaderOfAnUnknownFormatIsSetAsideAndAFreshStoreOpens) {
    // A schema format number (at 44) SQLite refuses with a plain error, and a write version (at
    // 18, with a rollback-journal read version after it) that makes it open the file for
    // reading only.
    const struct {
        size_t at;
        std::string bytes;
    } cases[] = {{44, "\xf9\xf9\xf9\xf9"}, {18, std::string("\x3d\x01", 2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        TempDir dir;
        std::string bytes = SavedStore(dir);
        ASSERT_GT(bytes.size(), 100u);
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        WriteBytes(dir / "prefs.sqlite", bytes);

        cp::Log log;
        log.SetEcho(false);
        auto s = cp::OpenStore(keys::kRegistry, dir.path(), log);
        EXPECT_TRUE(s.durable) << "the game ran on memory beside an unusable file";
        EXPECT_EQ(s.prefs->GetInt(keys::Coins), 0);
        int aside = 0;
        for (const auto& f : fs::directory_iterator(dir.path()))
            if (const std::string n = f.path().filename().string();
                n.rfind("prefs.sqlite.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos &&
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

}  // namespace
