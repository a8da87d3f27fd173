#include "platform/prefs/SqliteBackend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

#include "platform/engine/RegularFile.h"

namespace cp {

namespace {

constexpr std::string_view kTable = "prefs";
constexpr int kBusyTimeoutMs = 2000;  // another process (the command line) may hold the file briefly

struct Column {
    std::string_view name;
    std::string_view type;
    bool primaryKey;
};
constexpr std::array<Column, 5> kColumns = {{
    {"key", "TEXT", true},
    {"type", "TEXT", false},
    {"int_value", "INTEGER", false},
    {"real_value", "REAL", false},
    {"text_value", "TEXT", false},
}};

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
    "int_value INTEGER, real_value REAL, text_value TEXT)";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, int_value, real_value, text_value) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value, "
    "real_value = excluded.real_value, text_value = excluded.text_value";
constexpr const char* kSelect = "SELECT key, type, int_value, real_value, text_value FROM prefs";

// A prepared statement that finalizes itself; used for the one-off statements of opening.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view ColumnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string_view();
}

// What an SQLite failure on a file that exists says about the file. Busy, locked, I/O, permission
// and space are the machine's state and pass; everything else SQLite refuses is the file's fault.
enum class Fault { None, Passing, Damage, NeedsWriter };

Fault FaultOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return Fault::None;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT: return Fault::Passing;
        case SQLITE_READONLY:
            // A reading connection cannot roll back a hot journal or recover a log; a writing
            // one can, and must, or the saved progress is never seen again.
            return Fault::NeedsWriter;
        default: return Fault::Damage;
    }
}

std::optional<PrefType> TypeFromName(std::string_view name) {
    for (PrefType t : {PrefType::Int, PrefType::Float, PrefType::Text})
        if (PrefTypeName(t) == name) return t;
    return std::nullopt;
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string ErrorOf(sqlite3* db, int rc) { return OneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)); }

bool NonEmpty(const std::filesystem::path& p) {
    std::error_code ec;
    auto size = std::filesystem::file_size(p, ec);
    return !ec && size > 0;
}

std::filesystem::path WalOf(const std::filesystem::path& file) { return file.string() + "-wal"; }

std::string ErrnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

// SQLite opens its companions by name and would follow a link or fail on a directory, and a
// failure there would look like damage to the good file beside it.
std::optional<std::string> OddCompanion(const std::filesystem::path& file) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string c = file.string() + suffix;
        struct stat st {};
        if (lstat(c.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        return "\"" + c + "\" beside it is " + FileKindOf(st.st_mode) + ", not a file of the store; nothing was touched";
    }
    return std::nullopt;
}

struct HeaderCheck {
    SqliteBackend::Status status = SqliteBackend::Status::Ok;
    std::string reason;
};

// A first look at the bytes before SQLite sees the file: SQLite drops the log beside a file it
// takes for an empty database, and such a log may be all that is left of the player's progress.
// A file the player may not read is theirs, not damaged.
HeaderCheck CheckHeader(const std::filesystem::path& file) {
    using Status = SqliteBackend::Status;
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return {Status::Unavailable, "it cannot be read: " + ErrnoText(errno)};
    if (!S_ISREG(st.st_mode))
        return {Status::Unavailable, std::string("it is ") + FileKindOf(st.st_mode) + ", not a file; nothing was touched"};
    if (st.st_size == 0) {
        if (NonEmpty(WalOf(file))) return {Status::Corrupt, "it is empty but its write-ahead log is not"};
        return {};
    }
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {Status::Unavailable, "it cannot be read: " + ErrnoText(errno)};
    char magic[16] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof magic)) {
        const ssize_t n = read(fd, magic + got, sizeof magic - static_cast<size_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            close(fd);
            return {Status::Unavailable, "it cannot be read: " + ErrnoText(e)};
        }
        if (n == 0) break;
        got += n;
    }
    close(fd);
    if (got < static_cast<ssize_t>(sizeof magic)) return {Status::Corrupt, "it is too short to be a database"};
    if (std::memcmp(magic, "SQLite format 3", sizeof magic) != 0) return {Status::Corrupt, "it is not a database"};
    return {};
}

// "file:" URI of a path, for the query parameters SQLite takes only that way.
std::string FileUri(const std::filesystem::path& p) {
    std::string out = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

struct Verdict {
    SqliteBackend::Status status = SqliteBackend::Status::Ok;
    std::string reason;
    bool hasTable = false;
    bool needsWriter = false;  ///< only a writing connection can bring the file up to date
};

// A store of the game's keys takes kilobytes. SQLite running out of memory on a file this small
// is reading damage (a header that claims absurd sizes), not a machine short of memory.
bool SmallFile(sqlite3* db) {
    constexpr std::uintmax_t kSmall = 64u << 20;
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    std::error_code ec;
    const std::uintmax_t size = name && *name ? std::filesystem::file_size(name, ec) : 0;
    return !ec && name && *name && size < kSmall;
}

/// The verdict on a file that exists when SQLite answered `rc` about it.
Verdict Failed(sqlite3* db, int rc) {
    using Status = SqliteBackend::Status;
    Verdict v;
    v.reason = ErrorOf(db, rc);
    switch (FaultOf(rc)) {
        case Fault::None: break;
        case Fault::NeedsWriter:
            v.status = Status::Unavailable;
            v.needsWriter = true;
            break;
        case Fault::Passing:
            v.status = (rc & 0xff) == SQLITE_NOMEM && SmallFile(db) ? Status::Corrupt : Status::Unavailable;
            break;
        case Fault::Damage: v.status = Status::Corrupt; break;
    }
    return v;
}

// The objects a store of ours holds: its table, the table's key index, and SQLite's own
// statistics. A trigger, a view or another table is not ours and may refuse or reroute writes.
bool OurObject(std::string_view type, std::string_view name, std::string_view table) {
    if (type == "table") return name == kTable || name.starts_with("sqlite_stat");
    if (type == "index") return table == kTable && name.starts_with("sqlite_autoindex_prefs_");
    return false;
}

// Reads the whole file once (finding a damaged one) and checks what it holds.
Verdict Examine(sqlite3* db) {
    using Status = SqliteBackend::Status;
    Verdict v;
    {
        Stmt check;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check.s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.s);
        if (rc != SQLITE_ROW) return Failed(db, rc);
        std::string first(ColumnText(check.s, 0));
        if (first != "ok") return {Status::Corrupt, OneLine("it failed its integrity check: " + first)};
    }
    {
        Stmt objects;
        int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name FROM sqlite_schema", -1, &objects.s, nullptr);
        if (rc != SQLITE_OK) return Failed(db, rc);
        while ((rc = sqlite3_step(objects.s)) == SQLITE_ROW) {
            const std::string_view type = ColumnText(objects.s, 0), name = ColumnText(objects.s, 1);
            if (name == kTable && type != "table") return {Status::Corrupt, "its \"prefs\" is not a table"};
            if (!OurObject(type, name, ColumnText(objects.s, 2)))
                return {Status::Corrupt, OneLine("it holds a " + std::string(type) + " \"" + std::string(name) +
                                                 "\" that the store never makes")};
        }
        if (rc != SQLITE_DONE) return Failed(db, rc);
    }
    {
        Stmt info;
        int rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info(?1)", -1, &info.s, nullptr);
        if (rc != SQLITE_OK) return Failed(db, rc);
        sqlite3_bind_text(info.s, 1, kTable.data(), static_cast<int>(kTable.size()), SQLITE_STATIC);
        size_t n = 0;
        bool shapeOk = true;
        while ((rc = sqlite3_step(info.s)) == SQLITE_ROW) {
            if (n >= kColumns.size()) {
                shapeOk = false;
                break;
            }
            const Column& c = kColumns[n++];
            if (ColumnText(info.s, 0) != c.name || !SameNoCase(ColumnText(info.s, 1), c.type) ||
                (sqlite3_column_int(info.s, 2) != 0) != c.primaryKey)
                shapeOk = false;
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Failed(db, rc);
        if (n != 0 && (!shapeOk || n != kColumns.size()))
            return {Status::Corrupt, "its table \"prefs\" has other columns than the store's"};
        v.hasTable = n != 0;
    }
    return v;
}

int OpenDb(const std::string& name, int flags, const char* vfs, sqlite3** db) {
    int rc = sqlite3_open_v2(name.c_str(), db, flags | SQLITE_OPEN_FULLMUTEX, vfs);
    if (*db) {
        sqlite3_extended_result_codes(*db, 1);
        sqlite3_busy_timeout(*db, kBusyTimeoutMs);
    }
    return rc;
}

// The log is checkpointed into the file every this many pages and cut back to this size after,
// so a nearly full disk is not filled by the log of a store that holds a few kilobytes.
constexpr int kCheckpointPages = 64;
constexpr int kLogBytesKept = 256 * 1024;

const std::string& WalSetup() {
    static const std::string sql =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=" + std::to_string(kLogBytesKept) +
        "; PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages) + ";";
    return sql;
}

}  // namespace

SqliteBackend::Opened SqliteBackend::Open(const std::filesystem::path& file, Mode mode, const char* vfs) {
    Opened out;
    auto fail = [&](Status st, std::string why) {
        out.status = st;
        out.reason = std::move(why);
        out.backend.reset();
        return std::move(out);
    };
    if (auto odd = OddCompanion(file)) return fail(Status::Unavailable, *odd);
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    if (existed) {
        HeaderCheck h = CheckHeader(file);
        if (h.status != Status::Ok) return fail(h.status, h.reason);
    }

    std::unique_ptr<SqliteBackend> b(new SqliteBackend());
    if (mode == Mode::ReadOnly) {
        b->readOnly_ = true;
        int rc = OpenDb(file.string(), SQLITE_OPEN_READONLY, vfs, &b->db_);
        Verdict v = rc == SQLITE_OK ? Examine(b->db_) : Failed(b->db_, rc);
        if ((rc & 0xff) == SQLITE_CANTOPEN || v.status != Status::Ok) {
            // A read-only directory has no room for SQLite's shared-memory file; a file without a
            // pending log or journal can still be read as it stands.
            if (!NonEmpty(WalOf(file)) && !NonEmpty(file.string() + "-journal")) {
                sqlite3_close_v2(b->db_);
                b->db_ = nullptr;
                rc = OpenDb(FileUri(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs, &b->db_);
                v = rc == SQLITE_OK ? Examine(b->db_) : Failed(b->db_, rc);
            }
        }
        if (v.needsWriter) return fail(Status::Unavailable, "it needs a recovery only a writer may make: " + v.reason);
        if (rc != SQLITE_OK && !existed) return fail(Status::Unavailable, ErrorOf(b->db_, rc));
        if (v.status != Status::Ok) return fail(v.status, v.reason);
        b->hasTable_ = v.hasTable;
        out.status = Status::ReadOnly;
        out.reason = "it was opened for reading only";
        out.backend = std::move(b);
        return out;
    }

    // A file already there is examined on a reading connection first: a writing one would fold
    // its log into a damaged file on closing, and the damaged file is to be kept as it is. Only a
    // file that needs a writer to be read at all (a hot journal left by a kill) skips the probe.
    Verdict v;
    bool examined = false;
    if (existed) {
        sqlite3* probe = nullptr;
        int rc = OpenDb(file.string(), SQLITE_OPEN_READONLY, vfs, &probe);
        v = rc == SQLITE_OK ? Examine(probe) : Failed(probe, rc);
        sqlite3_close_v2(probe);
        if (!v.needsWriter) {
            if (v.status != Status::Ok) return fail(v.status, v.reason);
            examined = true;
        }
    }
    int rc = OpenDb(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs, &b->db_);
    if (rc != SQLITE_OK) return fail(existed ? Failed(b->db_, rc).status : Status::Unavailable, ErrorOf(b->db_, rc));
    if (!examined && existed) {
        // The first read on this connection rolls the journal back.
        v = Examine(b->db_);
        if (v.status != Status::Ok) {
            sqlite3_db_config(b->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            return fail(v.status, v.reason);
        }
    }
    b->hasTable_ = v.hasTable;
    b->readOnly_ = sqlite3_db_readonly(b->db_, "main") == 1;

    if (!b->readOnly_) {
        // WAL: a commit is one append, and a process killed at any moment leaves the last
        // committed state. A file system without WAL support still gets a safe rollback journal.
        if (sqlite3_exec(b->db_, WalSetup().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(b->db_, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK) {
            rc = sqlite3_extended_errcode(b->db_);
            std::string why = ErrorOf(b->db_, rc);
            sqlite3_db_config(b->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // A file that opened for writing yet refuses its first write carries a format
            // version SQLite only reads: no progress could ever be kept in it.
            if (existed && (rc & 0xff) == SQLITE_READONLY) return fail(Status::Corrupt, why);
            return fail(existed ? Failed(b->db_, rc).status : Status::Unavailable, why);
        }
        b->hasTable_ = true;
        if (sqlite3_prepare_v2(b->db_, kUpsert, -1, &b->upsert_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(b->db_, "BEGIN IMMEDIATE", -1, &b->begin_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(b->db_, "COMMIT", -1, &b->commit_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(b->db_, "ROLLBACK", -1, &b->rollback_, nullptr) != SQLITE_OK)
            return fail(Status::Unavailable, ErrorOf(b->db_, SQLITE_ERROR));
    }
    out.status = b->readOnly_ ? Status::ReadOnly : Status::Ok;
    if (b->readOnly_) out.reason = "the file is read-only";
    out.backend = std::move(b);
    return out;
}

SqliteBackend::~SqliteBackend() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_finalize(rollback_);
    sqlite3_close_v2(db_);
}

std::string SqliteBackend::lastError() const { return db_ ? sqlite3_errmsg(db_) : std::string("not open"); }

PrefRows SqliteBackend::LoadAll() {
    PrefRows rows;
    if (!hasTable_) return rows;
    Stmt sel;
    if (sqlite3_prepare_v2(db_, kSelect, -1, &sel.s, nullptr) != SQLITE_OK) return rows;
    while (sqlite3_step(sel.s) == SQLITE_ROW) {
        if (sqlite3_column_type(sel.s, 0) != SQLITE_TEXT) continue;
        auto type = TypeFromName(ColumnText(sel.s, 1));
        if (!type) continue;
        PrefValue v;
        v.type = *type;
        switch (*type) {
            case PrefType::Int: {
                if (sqlite3_column_type(sel.s, 2) != SQLITE_INTEGER) continue;
                sqlite3_int64 i = sqlite3_column_int64(sel.s, 2);
                if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) continue;
                v.i = static_cast<int32_t>(i);
                break;
            }
            case PrefType::Float: {
                int t = sqlite3_column_type(sel.s, 3);
                if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) continue;
                double d = sqlite3_column_double(sel.s, 3);
                // No key of the game holds an infinity or NaN, and one read back would poison every
                // sum made with it; a value beyond float range has no float to become.
                if (!(std::fabs(d) <= FLT_MAX)) continue;
                v.f = static_cast<float>(d);
                break;
            }
            case PrefType::Text:
                if (sqlite3_column_type(sel.s, 4) != SQLITE_TEXT) continue;
                v.s.assign(ColumnText(sel.s, 4));
                break;
        }
        rows.emplace_back(std::string(ColumnText(sel.s, 0)), std::move(v));
    }
    return rows;
}

bool SqliteBackend::Commit(const PrefRows& rows) {
    if (rows.empty()) return true;
    if (readOnly_ || !upsert_) {
        lastError_ = "the file is read-only";
        return false;
    }
    int rc = Write(rows);
    if ((rc & 0xff) == SQLITE_FULL) {
        // The log may hold most of what the disk has left: fold it into the file, cut it to
        // nothing and try once more.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        rc = Write(rows);
    }
    if (rc == SQLITE_OK) return true;
    lastError_ = ErrorOf(db_, rc);
    failure_ = rc;
    return false;
}

std::string SqliteBackend::failure() const {
    switch (failure_ & 0xff) {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_READONLY: return "the save file is read-only";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "the save file is in use";
        case SQLITE_IOERR: return "the disk can't be written";
        default: return lastError_.empty() ? std::string("the save file can't be written") : lastError_;
    }
}

int SqliteBackend::Write(const PrefRows& rows) {
    int failed = SQLITE_OK;
    auto run = [&](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) failed = sqlite3_extended_errcode(db_);
        return rc == SQLITE_DONE;
    };
    auto abandon = [&](int rc) {
        failed = rc;
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        // After some errors SQLite has already rolled back; then there is nothing to undo.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
        }
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    };
    if (!run(begin_)) return failed == SQLITE_OK ? SQLITE_ERROR : failed;
    for (auto& [key, v] : rows) {
        std::string_view type = PrefTypeName(v.type);
        int rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert_, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK)
            rc = v.type == PrefType::Int ? sqlite3_bind_int64(upsert_, 3, v.i) : sqlite3_bind_null(upsert_, 3);
        if (rc == SQLITE_OK)
            rc = v.type == PrefType::Float ? sqlite3_bind_double(upsert_, 4, v.f) : sqlite3_bind_null(upsert_, 4);
        if (rc == SQLITE_OK)
            rc = v.type == PrefType::Text
                     ? sqlite3_bind_text64(upsert_, 5, v.s.data(), v.s.size(), SQLITE_STATIC, SQLITE_UTF8)
                     : sqlite3_bind_null(upsert_, 5);
        if ((rc & 0xff) == SQLITE_TOOBIG) {
            // A value beyond what SQLite can hold would fail every later commit with it; it is
            // left out so the rest of the store keeps being written.
            sqlite3_reset(upsert_);
            sqlite3_clear_bindings(upsert_);
            continue;
        }
        if (rc != SQLITE_OK) return abandon(rc);
        rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) rc = sqlite3_extended_errcode(db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if ((rc & 0xff) == SQLITE_TOOBIG) continue;
        if (rc != SQLITE_DONE) return abandon(rc);
    }
    if (!run(commit_)) return abandon(failed);
    return SQLITE_OK;
}

}  // namespace cp
