#pragma once
// A SQLite VFS over the default one that lets a test watch or refuse what reaches the files: count
// the calls of each thread, kill the process at the n-th change, or run out of room.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>

namespace testsupport {

/// What the test does with the calls; every hook has a pass-through default.
class VfsObserver {
public:
    virtual ~VfsObserver() = default;
    /// Before every call that reaches a file.
    virtual void Call() {}
    /// Before a change to a file (write, truncation, sync, deletion): SQLITE_OK lets it happen,
    /// any other code is the answer instead. `grow` is how many bytes a write adds to the file.
    virtual int Change(int64_t /*grow*/) { return SQLITE_OK; }
    /// After a change went through: a file grew (or shrank, negative) by `bytes`.
    virtual void Resized(int64_t /*bytes*/) {}
    /// File controls the shim answers as not there (a chunk size would grow files unseen).
    virtual bool Hides(int /*op*/) { return false; }
};

namespace detail {

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    int64_t size;
};

struct Shim {
    sqlite3_vfs vfs{};
    sqlite3_vfs* base = nullptr;
    sqlite3_io_methods methods{};
    VfsObserver* observer = nullptr;
};

inline Shim& TheShim() {
    static Shim shim;
    return shim;
}
inline VfsObserver& Obs() { return *TheShim().observer; }
inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
inline const sqlite3_io_methods& M(sqlite3_file* f) { return *Real(f)->pMethods; }

inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    Obs().Call();
    auto* s = reinterpret_cast<ShimFile*>(f);
    const int64_t grow = o + n > s->size ? o + n - s->size : 0;
    if (int rc = Obs().Change(grow); rc != SQLITE_OK) return rc;
    const int rc = M(f).xWrite(Real(f), b, n, o);
    if (rc == SQLITE_OK && grow > 0) {
        s->size += grow;
        Obs().Resized(grow);
    }
    return rc;
}

inline int Truncate(sqlite3_file* f, sqlite3_int64 n) {
    Obs().Call();
    auto* s = reinterpret_cast<ShimFile*>(f);
    if (int rc = Obs().Change(0); rc != SQLITE_OK) return rc;
    const int rc = M(f).xTruncate(Real(f), n);
    if (rc == SQLITE_OK && n < s->size) {
        Obs().Resized(n - s->size);
        s->size = n;
    }
    return rc;
}

}  // namespace detail

/// Registers the shim under `name` with `observer` (which must outlive every file it opens);
/// `makeDefault` puts it under every SQLite open of the process. A process has one shim: a later
/// call hands it to another observer (and may make it the default), keeping the first name.
inline void InstallShimVfs(const char* name, VfsObserver& observer, bool makeDefault) {
    using namespace detail;
    Shim& shim = TheShim();
    shim.observer = &observer;
    if (shim.base) {
        if (makeDefault) sqlite3_vfs_register(&shim.vfs, 1);
        return;
    }
    shim.base = sqlite3_vfs_find(nullptr);
    shim.vfs = *shim.base;
    shim.vfs.pNext = nullptr;
    shim.vfs.zName = name;
    shim.vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + shim.base->szOsFile;
    shim.vfs.xOpen = [](sqlite3_vfs*, const char* file, sqlite3_file* f, int flags, int* outFlags) {
        Obs().Call();
        auto* s = reinterpret_cast<ShimFile*>(f);
        s->real = reinterpret_cast<sqlite3_file*>(s + 1);
        s->real->pMethods = nullptr;
        s->base.pMethods = nullptr;
        s->size = 0;
        sqlite3_vfs* base = TheShim().base;
        const int rc = base->xOpen(base, file, s->real, flags, outFlags);
        if (s->real->pMethods) {
            s->base.pMethods = &TheShim().methods;
            sqlite3_int64 n = 0;
            if (s->real->pMethods->xFileSize(s->real, &n) == SQLITE_OK) s->size = n;
        }
        return rc;
    };
    shim.vfs.xDelete = [](sqlite3_vfs*, const char* file, int syncDir) {
        Obs().Call();
        if (int rc = Obs().Change(0); rc != SQLITE_OK) return rc;
        // The bytes a deletion gives back.
        struct stat st {};
        const int64_t size = file && stat(file, &st) == 0 ? st.st_size : 0;
        sqlite3_vfs* base = TheShim().base;
        const int rc = base->xDelete(base, file, syncDir);
        if (rc == SQLITE_OK && size > 0) Obs().Resized(-size);
        return rc;
    };
    shim.vfs.xAccess = [](sqlite3_vfs*, const char* file, int flags, int* out) {
        Obs().Call();
        return TheShim().base->xAccess(TheShim().base, file, flags, out);
    };
    sqlite3_io_methods& m = shim.methods;
    m.iVersion = 3;
    m.xClose = [](sqlite3_file* f) {
        Obs().Call();
        return M(f).xClose(Real(f));
    };
    m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        Obs().Call();
        return M(f).xRead(Real(f), b, n, o);
    };
    m.xWrite = Write;
    m.xTruncate = Truncate;
    m.xSync = [](sqlite3_file* f, int flags) {
        Obs().Call();
        if (int rc = Obs().Change(0); rc != SQLITE_OK) return rc;
        return M(f).xSync(Real(f), flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
        Obs().Call();
        return M(f).xFileSize(Real(f), n);
    };
    m.xLock = [](sqlite3_file* f, int l) {
        Obs().Call();
        return M(f).xLock(Real(f), l);
    };
    m.xUnlock = [](sqlite3_file* f, int l) {
        Obs().Call();
        return M(f).xUnlock(Real(f), l);
    };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        Obs().Call();
        return M(f).xCheckReservedLock(Real(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        Obs().Call();
        if (Obs().Hides(op)) return SQLITE_NOTFOUND;
        return M(f).xFileControl(Real(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) {
        Obs().Call();
        return M(f).xSectorSize(Real(f));
    };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
        Obs().Call();
        return M(f).xDeviceCharacteristics(Real(f));
    };
    m.xShmMap = [](sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
        Obs().Call();
        return M(f).xShmMap(Real(f), pg, sz, extend, p);
    };
    m.xShmLock = [](sqlite3_file* f, int off, int n, int flags) {
        Obs().Call();
        return M(f).xShmLock(Real(f), off, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) {
        Obs().Call();
        M(f).xShmBarrier(Real(f));
    };
    m.xShmUnmap = [](sqlite3_file* f, int del) {
        Obs().Call();
        return M(f).xShmUnmap(Real(f), del);
    };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        Obs().Call();
        return M(f).xFetch(Real(f), o, n, p);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        Obs().Call();
        return M(f).xUnfetch(Real(f), o, p);
    };
    sqlite3_vfs_register(&shim.vfs, makeDefault ? 1 : 0);
}

}  // namespace testsupport
