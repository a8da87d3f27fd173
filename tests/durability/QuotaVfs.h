#pragma once
// A disk with little room, for SQLite: the bytes its files grow by count against a budget, and a
// write that would go past it is answered SQLITE_FULL. Shrinking or deleting a file gives the
// bytes back, as on a real disk.
#include <sqlite3.h>

#include <atomic>
#include <cstdint>

#include "support/ShimVfs.h"

namespace quota {

inline constexpr const char* kVfsName = "carpark-quota";

struct Disk final : testsupport::VfsObserver {
    std::atomic<int64_t> freeBytes{INT64_MAX / 4};
    std::atomic<bool> full{false};  ///< no write may grow any file, whatever the budget says
    std::atomic<int> refused{0};    ///< writes answered with SQLITE_FULL

    int Change(int64_t grow) override {
        if (grow > 0 && (full || grow > freeBytes)) {
            ++refused;
            return SQLITE_FULL;
        }
        return SQLITE_OK;
    }
    void Resized(int64_t bytes) override { freeBytes -= bytes; }
    // A chunk size or size hint would grow the file past the count of it.
    bool Hides(int op) override { return op == SQLITE_FCNTL_CHUNK_SIZE || op == SQLITE_FCNTL_SIZE_HINT; }
};

inline Disk& disk() {
    static Disk d;
    return d;
}

/// Registers the VFS; open files with it by name.
inline void Install() { testsupport::InstallShimVfs(kVfsName, disk(), false); }

}  // namespace quota
