#include "platform/prefs/SqliteBackend.h"

#include <sqlite3.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>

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

bool IsCorruption(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_RANGE:
            return true;
        default:
            return false;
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

// A first look at the bytes before SQLite sees the file: SQLite drops the log beside a file it
// takes for an empty database, and such a log may be all that is left of the player's progress.
std::optional<std::string> HeaderFault(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return "it cannot be read: " + ec.message();
    if (size == 0) {
        if (NonEmpty(WalOf(file))) return std::string("it is empty but its write-ahead log is not");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    char magic[16] = {};
    if (!in.read(magic, sizeof magic)) return size < sizeof magic ? "it is too short to be a database" : "it cannot be read";
    if (std::memcmp(magic, "SQLite format 3", sizeof magic) != 0) return std::string("it is not a database");
    return std::nullopt;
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
};

SqliteBackend::Status StatusOfOpenError(int rc, bool existed) {
    // A file that is there but cannot be opened is as good as damaged; a missing one is not.
    if (existed && (IsCorruption(rc) || (rc & 0xff) == SQLITE_CANTOPEN)) return SqliteBackend::Status::Corrupt;
    return SqliteBackend::Status::Unavailable;
}

// A store of the game's keys takes kilobytes. SQLite running out of memory on a file this small
// is reading damage (a header that claims absurd sizes), not a machine short of memory.
bool SmallFile(sqlite3* db) {
    constexpr std::uintmax_t kSmall = 64u << 20;
    const char* name = sqlite3_db_filename(db, "main");
    std::error_code ec;
    const std::uintmax_t size = name && *name ? std::filesystem::file_size(name, ec) : 0;
    return !ec && name && *name && size < kSmall;
}

// Reads the whole file once (finding a damaged one) and checks the table's shape.
Verdict Examine(sqlite3* db) {
    using Status = SqliteBackend::Status;
    Verdict v;
    {
        Stmt check;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check.s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check.s);
            if (rc == SQLITE_ROW) {
                std::string first(ColumnText(check.s, 0));
                if (first != "ok") return {Status::Corrupt, OneLine("it failed its integrity check: " + first), false};
                rc = SQLITE_OK;
            }
        }
        // A schema SQLite cannot read at all (an unknown format number) is a plain error, not
        // a busy or failing disk, and a small file it runs out of memory on is damaged: either
        // way the file is unusable.
        if ((rc & 0xff) == SQLITE_ERROR || ((rc & 0xff) == SQLITE_NOMEM && SmallFile(db)))
            return {Status::Corrupt, ErrorOf(db, rc), false};
        if (rc != SQLITE_OK && rc != SQLITE_DONE) return {StatusOfOpenError(rc, true), ErrorOf(db, rc), false};
    }
    {
        Stmt info;
        int rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info(?1)", -1, &info.s, nullptr);
        if (rc != SQLITE_OK) return {Status::Unavailable, ErrorOf(db, rc), false};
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
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return {Status::Unavailable, ErrorOf(db, rc), false};
        if (n != 0 && (!shapeOk || n != kColumns.size()))
            return {Status::Corrupt, "its table \"prefs\" has other columns than the store's", false};
        v.hasTable = n != 0;
    }
    if (v.hasTable) {
        Stmt kind;
        int rc = sqlite3_prepare_v2(db, "SELECT type FROM sqlite_schema WHERE name = ?1", -1, &kind.s, nullptr);
        if (rc != SQLITE_OK) return {Status::Unavailable, ErrorOf(db, rc), false};
        sqlite3_bind_text(kind.s, 1, kTable.data(), static_cast<int>(kTable.size()), SQLITE_STATIC);
        if (sqlite3_step(kind.s) != SQLITE_ROW || ColumnText(kind.s, 0) != "table")
            return {Status::Corrupt, "its \"prefs\" is not a table", false};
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

}  // namespace

SqliteBackend::Opened SqliteBackend::Open(const std::filesystem::path& file, Mode mode, const char* vfs) {
    Opened out;
    auto fail = [&](Status st, std::string why) {
        out.status = st;
        out.reason = std::move(why);
        out.backend.reset();
        return std::move(out);
    };
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    if (existed)
        if (auto fault = HeaderFault(file)) return fail(Status::Corrupt, *fault);

    std::unique_ptr<SqliteBackend> b(new SqliteBackend());
    if (mode == Mode::ReadOnly) {
        b->readOnly_ = true;
        int rc = OpenDb(file.string(), SQLITE_OPEN_READONLY, vfs, &b->db_);
        Verdict v;
        if (rc == SQLITE_OK) v = Examine(b->db_);
        if ((rc & 0xff) == SQLITE_CANTOPEN || (rc == SQLITE_OK && v.status != Status::Ok)) {
            // A read-only directory has no room for SQLite's shared-memory file; a file without a
            // pending log can still be read as it stands.
            if (!NonEmpty(WalOf(file))) {
                sqlite3_close_v2(b->db_);
                b->db_ = nullptr;
                rc = OpenDb(FileUri(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs, &b->db_);
                if (rc == SQLITE_OK) v = Examine(b->db_);
            }
        }
        if (rc != SQLITE_OK) return fail(StatusOfOpenError(rc, existed), ErrorOf(b->db_, rc));
        if (v.status != Status::Ok) return fail(v.status, v.reason);
        b->hasTable_ = v.hasTable;
        out.status = Status::ReadOnly;
        out.reason = "it was opened for reading only";
        out.backend = std::move(b);
        return out;
    }

    // A file already there is examined on a reading connection first: a writing one would fold
    // its log into a damaged file on closing, and the damaged file is to be kept as it is.
    Verdict v;
    if (existed) {
        sqlite3* probe = nullptr;
        int rc = OpenDb(file.string(), SQLITE_OPEN_READONLY, vfs, &probe);
        if (rc == SQLITE_OK) v = Examine(probe);
        std::string why = rc == SQLITE_OK ? v.reason : ErrorOf(probe, rc);
        sqlite3_close_v2(probe);
        if (rc != SQLITE_OK) return fail(StatusOfOpenError(rc, existed), why);
        if (v.status != Status::Ok) return fail(v.status, why);
    }
    int rc = OpenDb(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs, &b->db_);
    if (rc != SQLITE_OK) return fail(StatusOfOpenError(rc, existed), ErrorOf(b->db_, rc));
    b->hasTable_ = v.hasTable;
    b->readOnly_ = sqlite3_db_readonly(b->db_, "main") == 1;

    if (!b->readOnly_) {
        // WAL: a commit is one append, and a process killed at any moment leaves the last
        // committed state. A file system without WAL support still gets a safe rollback journal.
        if (sqlite3_exec(b->db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(b->db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(b->db_, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK) {
            rc = sqlite3_extended_errcode(b->db_);
            std::string why = ErrorOf(b->db_, rc);
            // A file that opened for writing yet refuses its first write carries a format
            // version SQLite only reads: no progress could ever be kept in it.
            if (existed && rc == SQLITE_READONLY) return fail(Status::Corrupt, why);
            return fail(IsCorruption(rc) ? Status::Corrupt : Status::Unavailable, why);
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
                // A finite value beyond float range has no float to become.
                if (std::isfinite(d) && std::fabs(d) > FLT_MAX) continue;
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
    if (readOnly_ || !upsert_) return false;
    auto run = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    auto abandon = [&] {
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        // After some errors SQLite has already rolled back; then there is nothing to undo.
        if (!sqlite3_get_autocommit(db_)) run(rollback_);
        return false;
    };
    if (!run(begin_)) return false;
    for (auto& [key, v] : rows) {
        std::string_view type = PrefTypeName(v.type);
        int rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert_, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = v.type == PrefType::Int ? sqlite3_bind_int64(upsert_, 3, v.i) : sqlite3_bind_null(upsert_, 3);
        if (rc == SQLITE_OK) rc = v.type == PrefType::Float ? sqlite3_bind_double(upsert_, 4, v.f) : sqlite3_bind_null(upsert_, 4);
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
        if (rc != SQLITE_OK) return abandon();
        rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if ((rc & 0xff) == SQLITE_TOOBIG) continue;
        if (rc != SQLITE_DONE) return abandon();
    }
    if (!run(commit_)) return abandon();
    return true;
}

}  // namespace cp
