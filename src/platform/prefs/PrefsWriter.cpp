/*
 * Takes batches of rows and commits them to a backend, keeping only the latest value of a key.
 * Submit queues a batch for the loop in Run, or commits on the caller's thread when no thread was
 * started. Both paths merge the rows held from a failed commit with the new ones, hold them again
 * if the commit fails, and pass the outcome to NoteResult. mutex_ guards the queue, the flags and
 * the reason, but is not held during a commit, so submitting never waits for the disk on the
 * threaded path.
 */
#include "platform/prefs/PrefsWriter.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/Log.h"

namespace cp {

namespace {

// Several batches may hold the same key; only its latest value needs writing.
PrefRows Merge(PrefRows rows, std::vector<PrefRows>& batches) {
    // Held rows come first and batches follow in order of submission, so a higher index means a
    // newer value.
    for (auto& b : batches)
        for (auto& r : b) rows.push_back(std::move(r));
    // The keys are views into `rows`, which must not grow or be moved from while the map is read.
    // With a=1, b=2, a=3 it ends as a→2, b→1, and the result is b=2, a=3.
    std::unordered_map<std::string_view, size_t> last;
    last.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) last[rows[i].first] = i;
    if (last.size() == rows.size()) return rows;
    std::vector<bool> keep(rows.size(), false);
    for (auto& [name, i] : last) keep[i] = true;
    PrefRows unique;
    unique.reserve(last.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (keep[i]) unique.push_back(std::move(rows[i]));
    return unique;
}

}  // namespace

Prefs::Writer::Writer(std::unique_ptr<PrefsBackend> backend, Log* log, std::atomic<uint32_t>& version,
                      std::chrono::milliseconds firstRetry)
    : backend_(std::move(backend)), log_(log), version_(version), firstRetry_(firstRetry) {
    if (!backend_->queuesCommits()) thread_ = std::thread([this] { Run(); });
}

Prefs::Writer::~Writer() {
    if (!thread_.joinable()) {
        // At quit, rows of a failed commit get one last try.
        if (!retry_.empty()) CommitNow({});
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Prefs::Writer::Submit(PrefRows rows) {
    if (!thread_.joinable()) {
        CommitNow(std::move(rows));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(rows));
    }
    wake_.notify_one();
}

void Prefs::Writer::WaitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: Run empties it before committing, and busy_ covers that gap.
    // Rows held after a failure don't prolong the wait.
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

bool Prefs::Writer::healthy() const {
    std::lock_guard lock(mutex_);
    return !failed_;
}

std::string Prefs::Writer::problem() const {
    std::lock_guard lock(mutex_);
    return failed_ ? problem_ : std::string();
}

void Prefs::Writer::CommitNow(PrefRows rows) {
    std::vector<PrefRows> batch;
    batch.push_back(std::move(rows));
    PrefRows all = Merge(std::move(retry_), batch);
    retry_.clear();
    const bool ok = backend_->Commit(all);
    std::string why = ok ? std::string() : backend_->failure();
    if (!ok) retry_ = std::move(all);
    std::lock_guard lock(mutex_);
    NoteResult(ok, std::move(why));
}

void Prefs::Writer::NoteResult(bool ok, std::string why) {
    if (!ok) {
        // A repeated failure with the same reason leaves the version alone; a new reason bumps it
        // but logs nothing more.
        if (failed_ && why == problem_) return;
        if (log_ && !failed_)
            log_->Error("the preference store could not be written (" + why +
                        "); progress is kept in memory and written again as soon as it can be");
        failed_ = true;
        problem_ = std::move(why);
        version_.fetch_add(1, std::memory_order_release);
    } else if (failed_) {
        failed_ = false;
        problem_.clear();
        version_.fetch_add(1, std::memory_order_release);
        if (log_) log_->Info("the preference store is written again");
    }
}

void Prefs::Writer::Run() {
    std::unique_lock lock(mutex_);
    auto pause = firstRetry_;
    for (;;) {
        auto ready = [&] { return stop_ || !queue_.empty(); };
        // Rows that failed go again on their own after the pause; at quit they get one last try.
        if (retry_.empty()) wake_.wait(lock, ready);
        else wake_.wait_for(lock, pause, ready);
        if (queue_.empty() && retry_.empty()) {
            if (stop_) break;
            continue;
        }
        auto batches = std::move(queue_);
        queue_.clear();
        busy_ = true;
        // Read before unlocking: a stop that arrives during the commit leaves this false, so
        // another round gives failed rows their last try.
        const bool last = stop_;
        lock.unlock();
        PrefRows rows = Merge(std::move(retry_), batches);
        retry_.clear();
        const bool ok = backend_->Commit(rows);
        std::string why = ok ? std::string() : backend_->failure();
        if (!ok) retry_ = std::move(rows);
        lock.lock();
        // failed_ still tells of the previous commit here, so this must precede NoteResult. From
        // 1000 ms, failures in a row give 1000, 2000, 4000, 8000, 8000.
        pause = ok || !failed_ ? firstRetry_ : std::min(pause * 2, std::max(kLongestRetry, firstRetry_));
        NoteResult(ok, std::move(why));
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
        if (last && queue_.empty()) break;
    }
    busy_ = false;
    lock.unlock();
    // Closing the file may write (a checkpoint): keep that off the game thread too.
    backend_.reset();
    lock.lock();
    idle_.notify_all();
}

}  // namespace cp
