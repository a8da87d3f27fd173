/*
 * Keeps recent lines under a mutex, echoes those at or above a level to stderr, and drops repeats
 * of a keyed error.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace cp {

namespace {
constexpr size_t kMaxKeptLines = 4096;
}

void Log::Write(LogLevel level, std::string_view msg) {
    std::lock_guard lock(mutex_);
    // At 4096 lines the oldest 2048 go at once, so the costly shift is rare; Contains no longer
    // finds them.
    if (lines_.size() >= kMaxKeptLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxKeptLines / 2);
    lines_.push_back({level, std::string(msg)});
    if (echo_ && level >= minEcho_) {
        const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
        std::fprintf(stderr, "carpark: %s: %.*s\n", tag, static_cast<int>(msg.size()), msg.data());
    }
}

void Log::ErrorOnce(std::string_view key, std::string_view msg) {
    {
        // The lock must end before Write, which takes the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        if (once_.contains(key)) return;
        once_.emplace(key);
    }
    Write(LogLevel::Error, msg);
}

std::vector<Log::Line> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool Log::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    // Forgotten keys let ErrorOnce write again.
    once_.clear();
}

}  // namespace cp
