#pragma once
// Sends queued scores to the online board from a thread of its own, with back-off, so that a slow
// or missing service never holds up a frame. The queue is the file of ScoreQueue: a score pushed
// is on disk before it is sent, and leaves the file only once the service has taken it, so a kill
// at any moment loses nothing; at worst a score taken just before a kill is sent once more, which
// the board ignores (it keeps a player's best).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ScoreQueue.h"
#include "platform/services/ScoreSender.h"

namespace cp {

struct UploaderOptions {
    std::chrono::milliseconds firstBackoff{2000};
    std::chrono::milliseconds maxBackoff{std::chrono::minutes(5)};
};

class ScoreUploader {
public:
    /// Reads the queue of `dataDir` and starts sending what it holds. `name` is the name shown on
    /// the board ("" gives "Driver" and a few letters of the player's claim).
    ScoreUploader(std::string dataDir, std::string name, std::unique_ptr<ScoreSender> sender, UploaderOptions options = {});
    /// Lets the attempt in flight finish and gives a score pushed but not yet tried one attempt
    /// (each bounded by the sender's time-outs); whatever is left stays in the file for next time.
    ~ScoreUploader();
    ScoreUploader(const ScoreUploader&) = delete;
    ScoreUploader& operator=(const ScoreUploader&) = delete;

    /// Queues a score. Touches only memory: the file and the network are the thread's.
    void Push(const std::string& board, int64_t score);
    /// Lines for the game's log, taken on the game thread.
    std::vector<std::string> TakeMessages();

    /// Waits until nothing is pending and nothing is unsaved, at most `timeout` (tests).
    bool WaitIdle(std::chrono::milliseconds timeout);
    ScoreQueueState Snapshot();
    int attempts();

    /// A board name limited to what the service shows, or "" when `name` cannot be one.
    static std::string UsableName(const std::string& name);

private:
    void Run();
    void Note(std::string message);

    const std::string dataDir_;
    std::string name_;
    std::unique_ptr<ScoreSender> sender_;
    const UploaderOptions options_;

    std::mutex mutex_;
    std::condition_variable wake_;
    ScoreQueueState state_;
    bool dirty_ = false;
    bool untried_ = false;  ///< a push since the last attempt
    bool busy_ = false;     ///< an attempt or a save is in flight
    bool stop_ = false;
    bool failing_ = false;  ///< in a run of failed attempts (said once per run)
    bool saveFailedSaid_ = false;
    int attempts_ = 0;
    std::chrono::milliseconds backoff_;
    std::chrono::steady_clock::time_point nextTry_{};
    std::vector<std::string> messages_;
    std::thread thread_;
};

}  // namespace cp
