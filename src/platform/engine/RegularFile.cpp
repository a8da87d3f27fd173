/*
 * Loads a whole plain file into memory under a size cap and turns each failure into a status with
 * a readable reason. ReadRegularFile checks the path, opens it, checks the open descriptor again
 * and then reads in blocks. Every early exit goes through Refused, so a failed result carries no
 * partial text.
 */
#include "platform/engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace cp {

namespace {

std::string ErrnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

std::string SizeText(size_t bytes) {
    // Uses a larger unit only for exact multiples: 65536 becomes "64 KiB", while 1500 stays "1500
    // bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

FileText Refused(FileText::Status status, std::string error) {
    FileText f;
    f.status = status;
    f.error = std::move(error);
    return f;
}

}  // namespace

const char* FileKindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a plain file";
}

FileText ReadRegularFile(const std::filesystem::path& path, size_t maxBytes) {
    using Status = FileText::Status;
    struct stat st {};
    // ENOTDIR means that a parent in the path is not a directory, so the file counts as missing
    // too.
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Refused(Status::Missing, "there is no such file")
                                                   : Refused(Status::Unreadable, ErrnoText(errno));
    auto notAFile = [](mode_t m) {
        return Refused(Status::NotAFile, std::string("it is ") + FileKindOf(m) + ", not a file");
    };
    const std::string tooLarge = "it is larger than " + SizeText(maxBytes);
    if (!S_ISREG(st.st_mode)) return notAFile(st.st_mode);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return Refused(Status::TooLarge, tooLarge);

    // O_NONBLOCK keeps open from waiting for a writer if a pipe has taken the path since the first
    // check.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return Refused(Status::Unreadable, ErrnoText(errno));
    // Closes the descriptor on every return below, including the error ones.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    if (fstat(fd, &st) != 0) return Refused(Status::Unreadable, ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return notAFile(st.st_mode);

    FileText out;
    out.text.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    // At most one byte past the cap: enough to know the file is too large.
    while (out.text.size() <= maxBytes) {
        // With a cap of 100 and 90 bytes held, this asks for 11, so an oversized file shows up as
        // 101 bytes.
        const size_t want = std::min(sizeof buf, maxBytes + 1 - out.text.size());
        const ssize_t n = read(fd, buf, want);
        // A signal interrupted the read before any data arrived; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refused(Status::Unreadable, ErrnoText(errno));
        if (n == 0) break;
        out.text.append(buf, static_cast<size_t>(n));
    }
    const size_t got = out.text.size();
    // The file may have grown since it was looked at.
    if (got > maxBytes) return Refused(Status::TooLarge, tooLarge);
    out.status = Status::Ok;
    return out;
}

}  // namespace cp
