#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace cp {

/// Commits batches of rows on its own thread. Batches waiting together go into one transaction;
/// a batch is never split. Rows of a failed commit are kept and go again with the next batch, or
/// on their own after a pause, so a passing fault (a full disk, a busy file) loses nothing and
/// ends without the game having to write again. A backend that queues its commits itself
/// (`queuesCommits`) is called at once from Submit, on the caller's thread, and no thread starts;
/// its held rows go again with the next batch.
class Prefs::Writer {
public:
    /// `version` is bumped whenever healthy() or problem() changes; rows of a failed commit go
    /// again on their own after `firstRetry`, the pause doubling up to kLongestRetry.
    Writer(std::unique_ptr<PrefsBackend> backend, Log* log, std::atomic<uint32_t>& version,
           std::chrono::milliseconds firstRetry);
    /// Commits what is queued, closes the backend on the writer thread, joins.
    ~Writer();
    void Submit(PrefRows rows);
    /// Returns once everything submitted so far has been tried.
    void WaitIdle();
    /// False after a commit failed, until one succeeds again.
    bool healthy() const;
    /// The backend's reason for the failing commits; empty while healthy.
    std::string problem() const;
    static constexpr std::chrono::milliseconds kLongestRetry{8000};  // real time

private:
    void Run();
    void CommitNow(PrefRows rows);  // the queued-commit backend's path
    /// With mutex_ held: one log line when writing fails or recovers, and the reason kept.
    void NoteResult(bool ok, std::string why);
    std::unique_ptr<PrefsBackend> backend_;
    Log* log_;
    std::atomic<uint32_t>& version_;
    const std::chrono::milliseconds firstRetry_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<PrefRows> queue_;
    PrefRows retry_;  // writer thread only
    bool busy_ = false;
    bool stop_ = false;
    bool failed_ = false;
    std::string problem_;
    std::thread thread_;
};

}  // namespace cp
