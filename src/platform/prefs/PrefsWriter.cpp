#include "platform/prefs/PrefsWriter.h"

#include "platform/engine/Log.h"

namespace cp {

Prefs::Writer::Writer(std::unique_ptr<PrefsBackend> backend, Log* log)
    : backend_(std::move(backend)), log_(log), thread_([this] { Run(); }) {}

Prefs::Writer::~Writer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Prefs::Writer::Submit(std::vector<std::pair<std::string, PrefValue>> rows) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(rows));
    }
    wake_.notify_one();
}

void Prefs::Writer::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

bool Prefs::Writer::healthy() const {
    std::lock_guard lock(mutex_);
    return !failed_;
}

void Prefs::Writer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty() && stop_) break;
        auto batches = std::move(queue_);
        queue_.clear();
        busy_ = true;
        lock.unlock();
        // Batches are merged into one transaction: later values of a key win.
        std::vector<std::pair<std::string, PrefValue>> rows;
        for (auto& b : batches)
            for (auto& r : b) rows.push_back(std::move(r));
        bool ok = backend_->Commit(rows);
        lock.lock();
        if (!ok && !failed_) {
            failed_ = true;
            if (log_) log_->Error("the preference store could not be written; progress is kept in memory only");
        }
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

}  // namespace cp
