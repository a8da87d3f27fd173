#pragma once
// The one directory a fuzz target's runs work in: memory-backed where /dev/shm is (the disk's
// syncs would dominate every run), emptied before each run, removed at exit.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzing {

/// Made on the first call; `prefix` names it for whoever finds one a crash left behind.
inline const std::filesystem::path& ScratchDir(const char* prefix) {
    namespace fs = std::filesystem;
    static const fs::path dir = [prefix] {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(tmpl.data())) abort();
        return fs::path(tmpl);
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(dir, ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return dir;
}

/// Removes everything in `dir`, leaving it there.
inline void Empty(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace fuzzing
