#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace cp {

/// Commits batches of rows on its own thread, one transaction per batch, in order.
class Prefs::Writer {
public:
    Writer(std::unique_ptr<PrefsBackend> backend, Log* log);
    ~Writer();
    void Submit(std::vector<std::pair<std::string, PrefValue>> rows);
    void WaitIdle();
    bool healthy() const;

private:
    void Run();
    std::unique_ptr<PrefsBackend> backend_;
    Log* log_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<std::vector<std::pair<std::string, PrefValue>>> queue_;
    bool busy_ = false;
    bool stop_ = false;
    bool failed_ = false;
    std::thread thread_;
};

}  // namespace cp
