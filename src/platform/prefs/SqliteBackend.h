#pragma once
// The durable layer of the store: one SQLite file in WAL mode, one table of rows.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cp {

/// Rows live in `prefs(key TEXT PRIMARY KEY, type TEXT, int_value INTEGER, real_value REAL,
/// text_value TEXT)`; `type` is "int", "float" or "text" and only that value column is set.
/// Every statement binds its values. WAL with synchronous=NORMAL: a killed process keeps every
/// committed transaction, and a transaction cut short is simply not there.
///
/// Floats are stored as REAL: -0.0 comes back as 0.0, and a non-finite value as a missing key.
///
/// A file that exists is examined before it is used: damage (anything SQLite refuses other than
/// a busy, locked, failing or forbidden file) and objects the store never makes (a trigger, a
/// view, another table) make it Corrupt; a file or companion that is no plain file, or one the
/// player may not read, is Unavailable and left alone. A hot journal left by a kill is rolled
/// back.
class SqliteBackend final : public PrefsBackend {
public:
    enum class Status {
        Ok,          ///< open for reading and writing
        ReadOnly,    ///< the rows can be read but not written
        Corrupt,     ///< not a database, damaged, or a table of another shape: move it aside
        Unavailable  ///< cannot be opened at all (no such directory, no permission, no space)
    };
    struct Opened {
        std::unique_ptr<SqliteBackend> backend;  ///< set for Ok and ReadOnly
        Status status = Status::Unavailable;
        std::string reason;  ///< why, for anything but Ok
    };

    enum class Mode { ReadWrite, ReadOnly };
    /// Opens `file`; ReadWrite creates it when missing. `vfs`: the SQLite VFS to use (null: the
    /// default one).
    static Opened Open(const std::filesystem::path& file, Mode mode = Mode::ReadWrite, const char* vfs = nullptr);
    ~SqliteBackend() override;
    SqliteBackend(const SqliteBackend&) = delete;
    SqliteBackend& operator=(const SqliteBackend&) = delete;

    /// Every well-formed row; a row whose value does not fit its type is skipped.
    PrefRows LoadAll() override;
    /// On a full disk the log is checkpointed and cut to nothing, and the commit tried once more.
    bool Commit(const PrefRows& rows) override;
    /// Why the last commit failed, in the player's words ("the disk is full").
    std::string failure() const override;
    bool readOnly() const { return readOnly_; }
    /// The last SQLite error message of this connection.
    std::string lastError() const;

private:
    SqliteBackend() = default;
    /// One transaction of the rows; SQLITE_OK or the (extended) code that stopped it.
    int Write(const PrefRows& rows);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool readOnly_ = false;
    bool hasTable_ = false;
    int failure_ = 0;
    std::string lastError_;
};

}  // namespace cp
