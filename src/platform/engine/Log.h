#pragma once
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

enum class LogLevel { Info, Warning, Error };

/// The engine log. Lines go to stderr (unless quiet) and are kept for tests to read.
class Log {
public:
    void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
    void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
    void Error(std::string_view msg) { Write(LogLevel::Error, msg); }
    /// Writes a line only the first time this key is seen (a scene fault repeated every frame).
    void ErrorOnce(std::string_view key, std::string_view msg);
    void Write(LogLevel level, std::string_view msg);

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines() const;
    bool Contains(std::string_view text) const;
    void Clear();
    /// Stop echoing to stderr (tests and benchmarks).
    void SetEcho(bool echo) { echo_ = echo; }
    void SetMinEchoLevel(LogLevel l) { minEcho_ = l; }

private:
    mutable std::mutex mutex_;  // the store's writer thread may log too
    std::vector<Line> lines_;
    std::set<std::string, std::less<>> once_;
    bool echo_ = true;
    LogLevel minEcho_ = LogLevel::Info;
};

}  // namespace cp
