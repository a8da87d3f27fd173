#pragma once
// One game per data directory: two processes writing one store would lose each other's writes.
#include <filesystem>
#include <memory>
#include <string>

namespace cp {

/// An exclusive lock on a data directory (flock on the directory itself, so a read-only folder
/// can be locked and no file is left behind), held until the object goes. The kernel lets go of
/// it when the process ends, however it ends.
class DataDirLock {
public:
    enum class Outcome {
        Taken,  ///< this process holds the directory
        Held,   ///< another process (or another lock in this one) holds it
        Failed  ///< the directory cannot be opened or locked (missing, no permission)
    };
    struct Result {
        std::unique_ptr<DataDirLock> lock;  ///< set when Taken
        Outcome outcome = Outcome::Failed;
        std::string reason;  ///< why, when Failed
    };
    /// Never waits.
    static Result Take(const std::filesystem::path& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace cp
