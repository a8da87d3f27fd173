#pragma once
// A disk with little room, for SQLite: a VFS over the default one that counts the bytes its files
// grow by against a budget and answers SQLITE_FULL when a write would go past it. Shrinking or
// deleting a file gives the bytes back, as on a real disk.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace quota {

inline constexpr const char* kVfsName = "carpark-quota";

struct Disk {
    std::mutex m;
    int64_t freeBytes = INT64_MAX / 4;
    bool full = false;          ///< no write may grow any file, whatever the budget says
    std::atomic<int> refused{0};  ///< writes answered with SQLITE_FULL
};
inline Disk& disk() {
    static Disk d;
    return d;
}

namespace detail {

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    int64_t size;
};
inline sqlite3_vfs*& Base() {
    static sqlite3_vfs* b = nullptr;
    return b;
}
inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
inline const sqlite3_io_methods& M(sqlite3_file* f) { return *Real(f)->pMethods; }
inline sqlite3_io_methods& Methods() {
    static sqlite3_io_methods m{};
    return m;
}

inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    auto* q = reinterpret_cast<File*>(f);
    const int64_t grow = std::max<int64_t>(0, o + n - q->size);
    Disk& d = disk();
    {
        std::lock_guard l(d.m);
        if (grow > 0 && (d.full || grow > d.freeBytes)) {
            d.refused.fetch_add(1);
            return SQLITE_FULL;
        }
        d.freeBytes -= grow;
    }
    const int rc = M(f).xWrite(Real(f), b, n, o);
    if (rc == SQLITE_OK) q->size += grow;
    else {
        std::lock_guard l(d.m);
        d.freeBytes += grow;
    }
    return rc;
}

inline int Truncate(sqlite3_file* f, sqlite3_int64 n) {
    auto* q = reinterpret_cast<File*>(f);
    const int rc = M(f).xTruncate(Real(f), n);
    if (rc == SQLITE_OK && n < q->size) {
        std::lock_guard l(disk().m);
        disk().freeBytes += q->size - n;
        q->size = n;
    }
    return rc;
}

}  // namespace detail

/// Registers the VFS (once); open files with it by name.
inline void Install() {
    using namespace detail;
    if (Base()) return;
    Base() = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs vfs = *Base();
    vfs.pNext = nullptr;
    vfs.zName = kVfsName;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + Base()->szOsFile;
    vfs.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* q = reinterpret_cast<File*>(f);
        q->real = reinterpret_cast<sqlite3_file*>(q + 1);
        q->real->pMethods = nullptr;
        q->base.pMethods = nullptr;
        q->size = 0;
        const int rc = Base()->xOpen(Base(), name, q->real, flags, outFlags);
        if (q->real->pMethods) {
            q->base.pMethods = &Methods();
            sqlite3_int64 n = 0;
            if (q->real->pMethods->xFileSize(q->real, &n) == SQLITE_OK) q->size = n;
        }
        return rc;
    };
    vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
        struct stat st{};
        const bool had = name && stat(name, &st) == 0;
        const int rc = Base()->xDelete(Base(), name, syncDir);
        if (rc == SQLITE_OK && had) {
            std::lock_guard l(disk().m);
            disk().freeBytes += st.st_size;
        }
        return rc;
    };
    sqlite3_io_methods& m = Methods();
    m.iVersion = 3;
    m.xClose = [](sqlite3_file* f) { return M(f).xClose(Real(f)); };
    m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return M(f).xRead(Real(f), b, n, o); };
    m.xWrite = Write;
    m.xTruncate = Truncate;
    m.xSync = [](sqlite3_file* f, int flags) { return M(f).xSync(Real(f), flags); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return M(f).xFileSize(Real(f), n); };
    m.xLock = [](sqlite3_file* f, int l) { return M(f).xLock(Real(f), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return M(f).xUnlock(Real(f), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return M(f).xCheckReservedLock(Real(f), out); };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        // Chunk sizes and size hints would grow the file past our count of it.
        if (op == SQLITE_FCNTL_CHUNK_SIZE || op == SQLITE_FCNTL_SIZE_HINT) return SQLITE_NOTFOUND;
        return M(f).xFileControl(Real(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return M(f).xSectorSize(Real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return M(f).xDeviceCharacteristics(Real(f)); };
    m.xShmMap = [](sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
        return M(f).xShmMap(Real(f), pg, sz, extend, p);
    };
    m.xShmLock = [](sqlite3_file* f, int off, int n, int flags) { return M(f).xShmLock(Real(f), off, n, flags); };
    m.xShmBarrier = [](sqlite3_file* f) { M(f).xShmBarrier(Real(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int del) { return M(f).xShmUnmap(Real(f), del); };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return M(f).xFetch(Real(f), o, n, p); };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return M(f).xUnfetch(Real(f), o, p); };
    sqlite3_vfs_register(&vfs, 0);
}

}  // namespace quota
