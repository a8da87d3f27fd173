#pragma once
// Reading the small text files a player can put in the data directory or name on the command
// line (the configuration, the local leaderboard, a script): only plain files, never more than a
// cap. A pipe would hang the game on reading and a device such as /dev/zero would fill memory.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace cp {

struct FileText {
    enum class Status {
        Ok,
        Missing,     ///< no such file
        NotAFile,    ///< a directory, a pipe, a device...
        TooLarge,    ///< more than the cap
        Unreadable,  ///< permission, I/O
    };
    Status status = Status::Missing;
    std::string text;   ///< the whole file when Ok
    std::string error;  ///< why not, for a message ("it is a directory, not a file")
    bool ok() const { return status == Status::Ok; }
};

/// Looks before it opens (a pipe is never opened) and checks again on the open file (in case it
/// was swapped); reads at most `maxBytes` + 1 bytes.
FileText ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);

/// "a directory", "a pipe", "a device", ... for a file mode that is not a plain file.
const char* FileKindOf(mode_t mode);

}  // namespace cp
