/*
 * Opens a directory and takes an exclusive flock on its descriptor; the lock object owns that
 * descriptor, and closing it in the destructor gives the lock up.
 */
#include "platform/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace cp {

DataDirLock::Result DataDirLock::Take(const std::filesystem::path& dir) {
    Result r;
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        r.reason = std::error_code(errno, std::generic_category()).message();
        return r;
    }
    int rc;
    // A signal can interrupt flock, so EINTR is tried again.
    do rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, since close may overwrite errno.
        const int e = errno;
        close(fd);
        if (e == EWOULDBLOCK) r.outcome = Outcome::Held;
        else r.reason = std::error_code(e, std::generic_category()).message();
        return r;
    }
    r.lock.reset(new DataDirLock(fd));
    r.outcome = Outcome::Taken;
    return r;
}

DataDirLock::~DataDirLock() { close(fd_); }

}  // namespace cp
