// The store on disk: restarts, the file format, damaged files and directories that cannot be used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "core/Keys.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/prefs/SqliteBackend.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace keys = carpark::keys;
using ::testing::HasSubstr;

// Fixture that opens the real store in a private directory, with two raw SQLite helpers that
// bypass the store. Tests destroy or reset the store from Open() before they inspect the file, so
// pending writes have reached it by then.
struct StoreOnDisk : ::testing::Test {
    TempDir dir;
    cp::Log log;
    void SetUp() override { log.SetEcho(false); }
    fs::path file() const { return dir / "prefs.sqlite"; }
    cp::StoreOpenResult Open() { return cp::OpenStore(keys::kRegistry, dir.path(), log); }
    // Runs SQL on the file as an outside tool would.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        // sqlite3_open creates a missing file, so some damage cases build a database from nothing
        // with this helper.
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        // The message is copied before it is freed and the handle is closed before the assertion,
        // because a failing ASSERT returns at once and would leak both.
        std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }
    // Gives the first column of the first row as text. SQL NULL becomes "<null>", while a failed
    // statement or an empty result becomes "<error>", so a missing row cannot pass for a value.
    std::string SqlValue(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(file().c_str(), &db);
        sqlite3_stmt* s = nullptr;
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = sqlite3_column_text(s, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "<null>";
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }
    // Directory order is unspecified, so the names are sorted to let two listings be compared
    // directly.
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(StoreOnDisk, ValuesSurviveARestart) {
    static const char kPlate[] = "it's \"ours\"'); DROP TABLE prefs; --\n\xc3\xa9 \0end";
    // The explicit length matters: building the string from the pointer alone would stop at the
    // NUL and drop "end". Subtracting 1 leaves out only the literal's own terminator.
    const std::string plate(kPlate, sizeof kPlate - 1);  // with the NUL inside
    // Goes in as a key rather than a value, so quotes and SQL text have to survive in both
    // positions.
    const std::string oddKey = "Robert'); DROP TABLE prefs;--";
    {
        auto s = Open();
        ASSERT_TRUE(s.durable);
        EXPECT_EQ(s.file, file());
        cp::Prefs& p = *s.prefs;
        p.SetInt(keys::Coins, INT32_MAX);
        p.SetInt(keys::CurrXP, INT32_MIN);
        p.SetInt(keys::Drivesel, -1);
        p.SetFloat(keys::Health, 37.25f);
        p.SetFloat(keys::Fuelammount[12], 0.1f);
        p.SetFloat(keys::Rad, -1.0e30f);
        p.SetFloat(keys::Ingametime, INFINITY);
        p.SetString(keys::CustomPlate, plate);
        EXPECT_TRUE(p.SetInt(oddKey, 8));
        p.Tick(0.6);  // a hand-over on the schedule, then quit
        // No Tick or flush follows this write, so it reaches the disk only if closing the store at
        // the end of the scope saves what is pending.
        p.SetInt(keys::LStars[8], 3);
    }
    {
        auto s = Open();
        ASSERT_TRUE(s.durable);
        cp::Prefs& p = *s.prefs;
        EXPECT_EQ(p.GetInt(keys::Coins), INT32_MAX);
        EXPECT_EQ(p.GetInt(keys::CurrXP), INT32_MIN);
        EXPECT_EQ(p.GetInt(keys::Drivesel), -1);
        EXPECT_EQ(p.GetFloat(keys::Health), 37.25f);
        EXPECT_EQ(p.GetFloat(keys::Fuelammount[12]), 0.1f);
        EXPECT_EQ(p.GetFloat(keys::Rad), -1.0e30f);
        // No key holds an infinity: one read back would poison every sum made with it.
        EXPECT_FALSE(p.HasKey("Ingametime"));
        EXPECT_EQ(p.GetString(keys::CustomPlate), plate);
        EXPECT_EQ(p.GetInt(oddKey), 8);
        EXPECT_EQ(p.GetInt(keys::LStars[8]), 3);
        EXPECT_FALSE(p.HasKey("L8Stars"));
        // Overwrites replace the row.
        p.SetInt(keys::Coins, 5);
        // An empty string is a value of its own: after the restart the key must still be present,
        // not read as missing.
        p.SetString(keys::CustomPlate, "");
    }
    auto s = Open();
    EXPECT_EQ(s.prefs->GetInt(keys::Coins), 5);
    EXPECT_TRUE(s.prefs->HasKey("CustomPlate"));
    EXPECT_EQ(s.prefs->GetString(keys::CustomPlate), "");
    EXPECT_TRUE(log.lines().empty());
    // Closes the store before SqlValue opens its own connection to the same file.
    s.prefs.reset();
    EXPECT_EQ(SqlValue("SELECT count(*) FROM prefs"), "10");
}

TEST_F(StoreOnDisk, FileIsOneTableInWalMode) {
    {
        auto s = Open();
        s.prefs->SetInt(keys::Coins, 40);
        s.prefs->SetFloat(keys::CurrF, 12.5f);
        s.prefs->SetString(keys::CustomPlate, "CP 1");
    }
    // WAL mode is recorded in the database file, so a fresh connection that never asked for it
    // still reports it.
    EXPECT_EQ(SqlValue("PRAGMA journal_mode"), "wal");
    // Builds one "name:type:pk" word per column. pk is the column's position in the primary key,
    // so key ends in 1 and columns outside it end in 0.
    EXPECT_EQ(SqlValue("SELECT group_concat(name || ':' || type || ':' || pk, ' ') FROM pragma_table_info('prefs')"),
              "key:TEXT:1 type:TEXT:0 int_value:INTEGER:0 real_value:REAL:0 text_value:TEXT:0");
    // The IS NULL conditions prove that only the matching value column is filled. If another were
    // set, no row would match and SqlValue would return "<error>".
    EXPECT_EQ(SqlValue("SELECT type || ' ' || int_value FROM prefs WHERE key = 'Coins' AND real_value IS NULL "
                       "AND text_value IS NULL"),
              "int 40");
    EXPECT_EQ(SqlValue("SELECT type || ' ' || real_value FROM prefs WHERE key = 'CurrF' AND int_value IS NULL"),
              "float 12.5");
    EXPECT_EQ(SqlValue("SELECT type || ' ' || text_value FROM prefs WHERE key = 'CustomPlate'"), "text CP 1");
}

// A row that does not match its key's registered type, or whose value does not fit, is skipped on
// loading. Good rows beside it still load, and the file as a whole is not treated as damaged.
TEST_F(StoreOnDisk, RowsThatDoNotFitTheirKeyAreIgnored) {
    { auto s = Open(); }
    // 4294967296 is 2^32, whose low 32 bits are zero, so a bare narrowing cast would load Level as
    // 0 instead of rejecting it. 1e999 overflows SQLite's double and is stored as infinity,
    // whereas 1e300 is a finite double that exceeds the float range.
    Sql("INSERT INTO prefs VALUES ('Coins', 'float', NULL, 12.5, NULL);"        // registered as int
        "INSERT INTO prefs VALUES ('Health', 'int', 70, NULL, NULL);"           // registered as float
        "INSERT INTO prefs VALUES ('Level', 'int', 4294967296, NULL, NULL);"    // beyond int32
        "INSERT INTO prefs VALUES ('Tleft', 'int', NULL, NULL, '90');"          // value in the wrong column
        "INSERT INTO prefs VALUES ('CurrF', 'float', NULL, 1e300, NULL);"       // beyond float
        "INSERT INTO prefs VALUES ('Joyride', 'bool', 1, NULL, NULL);"          // no such type
        "INSERT INTO prefs VALUES ('Ingametime', 'float', NULL, 1e999, NULL);"  // infinite
        "INSERT INTO prefs VALUES ('CurrXPbar', 'float', NULL, -1e999, NULL);"
        "INSERT INTO prefs VALUES ('Lost', 'int', 1, NULL, NULL);"
        "INSERT INTO prefs VALUES ('Rad', 'float', NULL, 600, NULL);");
    auto s = Open();
    ASSERT_TRUE(s.durable);
    cp::Prefs& p = *s.prefs;
    // HasKey is checked because a getter returns 0 both for an absent key and for a stored zero.
    for (const char* k : {"Coins", "Health", "Level", "Tleft", "CurrF", "Joyride", "Ingametime", "CurrXPbar"})
        EXPECT_FALSE(p.HasKey(k)) << k;
    EXPECT_EQ(p.GetInt(keys::Coins), 0);
    EXPECT_EQ(p.GetFloat(keys::Health), 0.0f);
    EXPECT_EQ(p.GetInt(keys::Lost), 1);
    EXPECT_EQ(p.GetFloat(keys::Rad), 600.0f);
    // The key's own type replaces the stray row at the next write.
    p.SetInt(keys::Coins, 3);
    s.prefs.reset();
    EXPECT_EQ(SqlValue("SELECT type || ' ' || int_value FROM prefs WHERE key = 'Coins'"), "int 3");
}

// Damaged files, each made from a real store or from scratch.
struct Damage {
    // Shown through SCOPED_TRACE, so a failure in the shared loop tells which kind of damage
    // caused it.
    const char* name;
    // Runs in an emptied directory and must leave a file at file(), with its own store or
    // connection closed again.
    std::function<void(StoreOnDisk&)> make;
};

// Writes 400 strings of 300 bytes, at least 120000 bytes of values, so the database spans many
// pages and can be cut or damaged past its header. The store closes on return, which leaves the
// file ready to be altered.
void MakeBigStore(StoreOnDisk& t) {
    auto s = t.Open();
    ASSERT_TRUE(s.durable);
    for (int i = 0; i < 400; ++i) s.prefs->SetString("Filler" + std::to_string(i), std::string(300, 'a' + i % 26));
    s.prefs->SetInt(keys::Coins, 999);
}

const Damage kDamage[] = {
    {"garbage bytes",
     [](StoreOnDisk& t) {
         // The text lacks the header that opens an SQLite database. The stray log beside it checks
         // that a companion is moved along with its database.
         WriteBytes(t.file(), "these are not the bytes of a database, just some text that is long enough");
         WriteBytes(t.dir / "prefs.sqlite-wal", "stale log");
     }},
    {"a truncated database",
     [](StoreOnDisk& t) {
         MakeBigStore(t);
         // The first half keeps the header intact, so the file still looks like a database but
         // lacks pages that its header and tree refer to.
         fs::resize_file(t.file(), fs::file_size(t.file()) / 2);
     }},
    {"a damaged page",
     [](StoreOnDisk& t) {
         MakeBigStore(t);
         std::string bytes = ReadBytes(t.file());
         // Guards the writes below, which reach offset 3 * 4096 + 64 = 12352.
         ASSERT_GT(bytes.size(), 40000u);
         // Overwrites 64 bytes from offset 12288. The file header stays valid, so the damage shows
         // only when the content is examined.
         for (size_t i = size_t{4096} * 3; i < size_t{4096} * 3 + 64; ++i) bytes[i] = static_cast<char>(0xA5);
         WriteBytes(t.file(), bytes);
     }},
    {"a table of another shape",
     [](StoreOnDisk& t) {
         // A healthy database with the right table name but other columns: SQLite finds nothing
         // wrong with it, so the store has to compare the schema itself.
         t.Sql("CREATE TABLE prefs (key TEXT PRIMARY KEY, value BLOB); INSERT INTO prefs VALUES ('Coins', 5)");
     }},
    {"a view in place of the table",
     [](StoreOnDisk& t) {
         // The view offers the same column names as the table, so a plain SELECT would succeed.
         // Only the kind of object gives it away.
         t.Sql(
             "CREATE VIEW prefs AS SELECT 'Coins' AS key, 'int' AS type, 1 AS int_value, NULL AS real_value, "
             "NULL AS text_value");
     }},
    // Objects the store never makes: each could refuse or reroute the game's writes.
    {"a trigger that refuses every write",
     [](StoreOnDisk& t) {
         // Reading still works here and the saved rows are intact, so loading alone would not
         // reveal that later saves must fail.
         MakeBigStore(t);
         t.Sql(
             "CREATE TRIGGER no_writes BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;"
             "CREATE TRIGGER no_inserts BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
     }},
    {"another table beside the store's",
     [](StoreOnDisk& t) {
         MakeBigStore(t);
         t.Sql("CREATE TABLE extra (x)");
     }},
    {"an index the store never made",
     [](StoreOnDisk& t) {
         MakeBigStore(t);
         t.Sql("CREATE INDEX by_type ON prefs (type)");
     }},
};

// Runs the damage cases in turn through one directory. A damaged file must be renamed, not
// deleted, reported in a single log line and replaced by an empty store that saves again.
TEST_F(StoreOnDisk, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(d.name);
        for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        log.Clear();
        d.make(*this);
        // A failed ASSERT inside make only leaves the lambda or helper it stands in, so the test
        // has to look for it and stop here.
        if (HasFatalFailure()) return;
        // Building the damage may itself have opened a store, so the log is cleared again to count
        // only the lines of the opening under test.
        log.Clear();
        // Both snapshots are taken before Open(), which renames the files and puts a new database
        // under the old name.
        const std::string before = ReadBytes(file());
        const bool hadWal = fs::exists(dir / "prefs.sqlite-wal");
        const std::string walBefore = hadWal ? ReadBytes(dir / "prefs.sqlite-wal") : "";

        auto s = Open();
        ASSERT_TRUE(s.durable);
        auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0].text, HasSubstr("moved to"));
        EXPECT_THAT(lines[0].text, HasSubstr("fresh store"));
        // An error text with a line break in it would spread the single message over several
        // lines.
        EXPECT_EQ(lines[0].text.find('\n'), std::string::npos);

        // The old file is kept byte for byte under the name the message gives.
        fs::path aside;
        for (auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-") &&
                !e.path().filename().string().ends_with("-wal") && !e.path().filename().string().ends_with("-shm"))
                aside = e.path();
        // The search skips the -wal and -shm companions, which share the prefix, so aside is the
        // database itself.
        ASSERT_FALSE(aside.empty());
        EXPECT_THAT(lines[0].text, HasSubstr(aside.string()));
        EXPECT_EQ(ReadBytes(aside), before);
        if (hadWal) {
            // SQLite finds a log by appending -wal to the database's name, so the two must be
            // renamed alike to stay a pair.
            EXPECT_EQ(ReadBytes(aside.string() + "-wal"), walBefore);
        }

        // The fresh store is empty and works.
        EXPECT_EQ(s.prefs->GetInt(keys::Coins), 0);
        s.prefs->SetInt(keys::Coins, 21);
        s.prefs.reset();
        auto again = Open();
        EXPECT_TRUE(again.durable);
        EXPECT_EQ(again.prefs->GetInt(keys::Coins), 21);
        // Still the one line from the first opening: reopening the fresh store has nothing to
        // report.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// Three damaged files in quick succession need three different names. If a name were reused, the
// rename would overwrite an earlier file and lose it.
TEST_F(StoreOnDisk, AFileMovedAsideNeverReplacesAnEarlierOne) {
    for (int round = 0; round < 3; ++round) {
        { auto s = Open(); }  // close first so the file is all in one piece
        // The round number makes the contents differ, so the set below can tell three kept files
        // from copies of one.
        WriteBytes(file(), "garbage number " + std::to_string(round) + " ................................");
        auto s = Open();
        ASSERT_TRUE(s.durable);
    }
    int kept = 0;
    std::set<std::string> contents;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-")) {
            ++kept;
            contents.insert(ReadBytes(e.path()));
        }
    // The count includes companions with the same prefix, so 3 also means that no stray -wal or
    // -shm was set aside.
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(contents.size(), 3u);
}

TEST_F(StoreOnDisk, ADirectoryThatCannotBeMadeRunsOnMemoryWithOneMessage) {
    WriteBytes(dir / "plain-file", "not a directory");
    // The first path lies below a plain file, so it cannot be created. The second is the plain
    // file itself, which exists but is no directory.
    for (const fs::path& where : {dir / "plain-file" / "carpark", dir / "plain-file"}) {
        SCOPED_TRACE(where.string());
        log.Clear();
        auto s = cp::OpenStore(keys::kRegistry, where, log);
        // prefs must be set even on failure, since callers use it without checking. A fatal
        // assertion stops the test before the dereferences below.
        ASSERT_TRUE(s.prefs);
        EXPECT_FALSE(s.durable);
        EXPECT_FALSE(s.prefs->durable());
        auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0].text, HasSubstr(where.string()));
        EXPECT_THAT(lines[0].text, HasSubstr("memory"));

        // The game goes on.
        cp::Prefs& p = *s.prefs;
        p.SetInt(keys::Coins, 15);
        p.SetString(keys::CustomPlate, "MEM");
        // Tick and FlushAndWait must both return without a working disk and without logging a
        // second message, which the count below confirms.
        p.Tick(1.0);
        p.FlushAndWait();
        EXPECT_EQ(p.GetInt(keys::Coins), 15);
        EXPECT_EQ(p.GetString(keys::CustomPlate), "MEM");
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(ReadBytes(dir / "plain-file"), "not a directory");
}

/// Runs `body` in a child process as an unprivileged user (root may read and write anywhere);
/// the child's exit code, or 10 when it could not switch users.
int AsUnprivileged(const std::function<int()>& body) {
    // The child inherits unwritten stdio buffers, so they are emptied first to keep output from
    // appearing twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return 11;
    if (pid == 0) {
        // The group goes first: once the user id is dropped, the process no longer has the right
        // to change its group. A process that is not root runs the body as it is.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        // _exit skips static destructors and exit handlers that belong to the parent's test run.
        // Assertions made in the child would be recorded only in its own memory, so the body
        // reports through its exit code.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 11 above means that fork failed, and 12 means that the child was ended by something other
    // than a normal exit, such as a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 12;
}

// Execute permission lets the child enter the directory and open files in it. Without write
// permission SQLite cannot create its log or journal there.
constexpr auto kReadExec = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;

// When the directory and file are read-only, the saved values load into a store that runs on
// memory. The game sees its progress, but later changes do not reach the file.
TEST_F(StoreOnDisk, AReadOnlyDirectoryKeepsTheSavedProgressReadable) {
    {
        auto s = Open();
        s.prefs->SetInt(keys::Coins, 321);
    }
    fs::permissions(dir.path(), kReadExec);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Opening a path needs execute permission on its parents too, or the child would fail before
    // it reached the case under test.
    fs::permissions(dir.path().parent_path(), fs::perms::others_exec, fs::perm_options::add);
    const int code = AsUnprivileged([&] {
        cp::Log childLog;
        childLog.SetEcho(false);
        auto s = cp::OpenStore(keys::kRegistry, dir.path(), childLog);
        // Collects one bit per failed check. A result of 6, for example, means that progress was
        // not read (2) and that the log was not one message (4).
        int bits = 0;
        if (s.durable) bits |= 1;
        if (s.prefs->GetInt(keys::Coins) != 321) bits |= 2;
        if (childLog.lines().size() != 1 || !childLog.Contains("memory")) bits |= 4;
        if (s.prefs->saveProblem().empty()) bits |= 8;
        // Tries to overwrite the saved 321. The parent reads the file again at the end to show
        // that it did not change.
        s.prefs->SetInt(keys::Coins, 1);
        s.prefs->FlushAndWait();
        return bits;
    });
    // Restored before the skip and the checks, which can leave the test early, so that the
    // directory can be removed afterwards.
    fs::permissions(dir.path(), fs::perms::owner_all);
    if (code == 10) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(code, 0) << "1: opened durable, 2: progress not read, 4: not one message, 8: no reason for the player";
    auto s = Open();
    EXPECT_EQ(s.prefs->GetInt(keys::Coins), 321);
}

// A file the player may not read is theirs, not damage: it stays where it is, untouched, and
// the line says which file and why.
TEST_F(StoreOnDisk, AStoreThePlayerMayNotReadIsLeftAloneAndNamed) {
    {
        auto s = Open();
        s.prefs->SetInt(keys::Coins, 77);
    }
    const std::string bytes = ReadBytes(file());
    fs::permissions(file(), fs::perms::none);
    // The directory stays writable, so renaming the file would be possible. That it remains in
    // place shows the store's decision, not a lack of rights.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(dir.path().parent_path(), fs::perms::others_exec, fs::perm_options::add);
    const std::string name = file().string();
    const int code = AsUnprivileged([&] {
        cp::Log childLog;
        childLog.SetEcho(false);
        auto s = cp::OpenStore(keys::kRegistry, dir.path(), childLog);
        int bits = 0;
        if (s.durable) bits |= 1;
        const auto lines = childLog.lines();
        if (lines.size() != 1 || lines[0].text.find(name) == std::string::npos ||
            lines[0].text.find("Permission denied") == std::string::npos)
            bits |= 2;
        if (s.prefs->saveProblem().empty()) bits |= 4;
        return bits;
    });
    fs::permissions(dir.path(), fs::perms::owner_all);
    // The parent may be an ordinary user as well, so it needs its own read permission back before
    // comparing the bytes.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    if (code == 10) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(code, 0)
        << "1: opened durable, 2: the line does not name the file and the reason, 4: no reason for the player";
    // An exact listing rules out a renamed copy and also any new file left beside the store.
    EXPECT_THAT(Entries(), ::testing::ElementsAre(fs::path("prefs.sqlite")));
    EXPECT_EQ(ReadBytes(file()), bytes);
    auto s = Open();
    EXPECT_TRUE(s.durable);
    EXPECT_EQ(s.prefs->GetInt(keys::Coins), 77);
}

// A companion of the file that is no plain file: SQLite would follow the link or trip on the
// directory, and the good store beside it must not be taken for damage.
TEST_F(StoreOnDisk, AnOddCompanionIsRefusedAndNothingIsMoved) {
    const struct {
        const char* what;
        const char* suffix;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a log that is a directory", "-wal", [](const fs::path& p) { fs::create_directory(p); }},
        {"a log that is a link", "-wal",
         [this](const fs::path& p) {
             WriteBytes(dir / "elsewhere", "");
             fs::create_symlink(dir / "elsewhere", p);
         }},
        {"an index that is a directory", "-shm", [](const fs::path& p) { fs::create_directory(p); }},
        {"a journal that is a link to nowhere", "-journal",
         [](const fs::path& p) { fs::create_symlink("/nonexistent/x", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all deletes a link itself and not its target, so clearing up after the link cases
        // touches nothing outside.
        for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        {
            auto s = Open();
            ASSERT_TRUE(s.durable);
            s.prefs->SetInt(keys::Coins, 64);
        }
        const std::string bytes = ReadBytes(file());
        const fs::path odd = file().string() + c.suffix;
        c.make(odd);
        // Taken after the odd companion is in place, so the later comparison expects it to be
        // still there.
        const auto before = Entries();
        log.Clear();

        auto s = Open();
        EXPECT_FALSE(s.durable);
        // Unlike the read-only directory, nothing is loaded here: the saved 64 stays on disk and
        // the game starts from an empty store in memory.
        EXPECT_EQ(s.prefs->GetInt(keys::Coins), 0);
        EXPECT_FALSE(s.prefs->saveProblem().empty());
        auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0].text, HasSubstr(odd.string()));
        EXPECT_THAT(lines[0].text, ::testing::Not(HasSubstr("moved to")));
        s.prefs.reset();
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(ReadBytes(file()), bytes);

        // Once the odd thing is gone the saved progress is there.
        fs::remove(odd);
        auto again = Open();
        EXPECT_TRUE(again.durable);
        EXPECT_EQ(again.prefs->GetInt(keys::Coins), 64);
    }
}

TEST(SqliteBackendFile, ReadOnlyOpeningReadsButNeverWrites) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    {
        auto o = cp::SqliteBackend::Open(file);
        ASSERT_EQ(o.status, cp::SqliteBackend::Status::Ok);
        ASSERT_TRUE(o.backend->Commit({{"Coins", cp::PrefValue{cp::PrefType::Int, 9, 0.0f, {}}}}));
    }
    // A successful read-only opening has its own status rather than Ok, so callers can tell that
    // saves will fail.
    auto ro = cp::SqliteBackend::Open(file, cp::SqliteBackend::Mode::ReadOnly);
    ASSERT_EQ(ro.status, cp::SqliteBackend::Status::ReadOnly);
    auto rows = ro.backend->LoadAll();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, "Coins");
    EXPECT_EQ(rows[0].second.i, 9);
    // The refusal comes back as false, not as an exception.
    EXPECT_FALSE(ro.backend->Commit({{"Coins", cp::PrefValue{cp::PrefType::Int, 1, 0.0f, {}}}}));

    auto missing = cp::SqliteBackend::Open(dir / "no-such-dir" / "prefs.sqlite");
    EXPECT_EQ(missing.status, cp::SqliteBackend::Status::Unavailable);
    // A failed opening gives no backend, so status has to be checked before the pointer is used.
    EXPECT_FALSE(missing.backend);
    EXPECT_FALSE(missing.reason.empty());
}

TEST(DataDir, FollowsXdgDataHomeElseHome) {
    // Remembers a variable and restores it on leaving the test, even after a failure. The optional
    // keeps "was not set" apart from "was set to nothing", and the value is copied because setenv
    // may invalidate the pointer from getenv.
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() { saved ? setenv(name, saved->c_str(), 1) : unsetenv(name); }
    } xdg("XDG_DATA_HOME"), home("HOME");

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(cp::DefaultDataDir(), fs::path("/data/xdg/carpark"));
    // An empty or relative value counts as unset. Using the relative one would make the save
    // location depend on the current directory.
    for (const char* ignored : {"", "relative/dir"}) {
        setenv("XDG_DATA_HOME", ignored, 1);
        EXPECT_EQ(cp::DefaultDataDir(), fs::path("/home/player/.local/share/carpark")) << ignored;
    }
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(cp::DefaultDataDir(), fs::path("/home/player/.local/share/carpark"));
}

}  // namespace
