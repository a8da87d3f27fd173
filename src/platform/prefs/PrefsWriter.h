#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace cp {

/// Commits batches of rows on its own thread. Batches waiting together go into one transaction;
/// a batch is never split. Rows of a failed commit are kept and go again with the next one, so a
/// passing fault (a full disk, a busy file) loses nothing. A backend that queues its commits itself
/// (`queuesCommits`) is called at once from Submit, on the caller's thread, and no thread starts.
class Prefs::Writer {
public:
    Writer(std::unique_ptr<PrefsBackend> backend, Log* log);
    /// Commits what is queued, closes the backend on the writer thread, joins.
    ~Writer();
    void Submit(PrefRows rows);
    /// Returns once everything submitted so far has been tried.
    void WaitIdle();
    /// False after a commit failed, until one succeeds again.
    bool healthy() const;

private:
    void Run();
    void CommitNow(PrefRows rows);  // the queued-commit backend's path
    void NoteResult(bool ok);       // with mutex_ held: one log line when writing fails or recovers
    std::unique_ptr<PrefsBackend> backend_;
    Log* log_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<PrefRows> queue_;
    PrefRows retry_;  // writer thread only
    bool busy_ = false;
    bool stop_ = false;
    bool failed_ = false;
    std::thread thread_;
};

}  // namespace cp
