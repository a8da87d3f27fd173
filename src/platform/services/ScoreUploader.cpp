/*
 * One worker thread owns the file and the network, while the other methods only touch state
 * guarded by `mutex_`. Push changes the queue, sets `dirty_` and wakes Run, which saves first and
 * then submits the front entry, releasing the lock around both slow calls. An answer that changes
 * the queue sets `dirty_` again, so the next pass saves it. The destructor sets `stop_` and joins,
 * and Run then skips its waits and makes at most one further attempt.
 */
#include "platform/services/ScoreUploader.h"

#include <random>
#include <utility>

namespace cp {

namespace {

std::string NewClaim() {
    // std::random_device reads the kernel's generator here: the claim is the player's first
    // secret, so it must not be guessable.
    std::random_device rd;
    std::string out;
    // Each draw keeps four bits for one hex digit, so 64 digits carry 256 bits.
    for (int i = 0; i < 64; ++i) out.push_back("0123456789abcdef"[rd() & 15u]);
    return out;
}

}  // namespace

// Returns the name unchanged or nothing; it never shortens one. Length is counted in UTF-8
// characters by skipping continuation bytes (10xxxxxx), so a two-byte "é" counts once. Empty and
// all-space names fail the last test.
std::string ScoreUploader::UsableName(const std::string& name) {
    size_t chars = 0;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return {};
        if ((u & 0xc0) != 0x80) ++chars;
    }
    if (chars > 24 || name.find_first_not_of(' ') == std::string::npos) return {};
    return name;
}

ScoreUploader::ScoreUploader(std::string dataDir, std::string name, std::unique_ptr<ScoreSender> sender,
                             UploaderOptions options)
    : dataDir_(std::move(dataDir)),
      name_(std::move(name)),
      sender_(std::move(sender)),
      options_(options),
      backoff_(options.firstBackoff) {
    std::vector<std::string> problems;
    state_ = ScoreQueue::Load(dataDir_, &problems);
    for (auto& p : problems) messages_.push_back("online leaderboard: " + p);
    // Marking the new claim dirty makes Run try to save it before the first submission that uses
    // it.
    if (state_.claim.empty()) {
        state_.claim = NewClaim();
        dirty_ = true;
    }
    if (!name_.empty() && UsableName(name_).empty()) {
        messages_.push_back(
            "online leaderboard: scores.name must be 1 to 24 characters without control characters; a default name is used");
        name_.clear();
    }
    // Needs the claim settled above: one starting "3fa91c" gives "Driver 3fa91c". Run reads
    // `name_` without the lock, so it must not change once the thread runs.
    if (name_.empty()) name_ = "Driver " + state_.claim.substr(0, 6);
    // Scores left from an earlier run count as untried, so even a quick shutdown gives the queue
    // an attempt.
    untried_ = !state_.pending.empty();
    // Started last, because Run uses the members set above, which were filled without the lock.
    thread_ = std::thread([this] { Run(); });
}

ScoreUploader::~ScoreUploader() {
    {
        // Setting the flag under the lock keeps the wake-up from falling between Run's check and
        // its wait.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ScoreUploader::Push(const std::string& board, int64_t score) {
    {
        std::lock_guard lock(mutex_);
        state_.Add(board, score);
        dirty_ = true;
        untried_ = true;
        // A new score is worth an attempt now, whatever the back-off said.
        nextTry_ = {};
    }
    wake_.notify_all();
}

std::vector<std::string> ScoreUploader::TakeMessages() {
    std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
}

// Takes no lock itself: the caller must hold `mutex_`, as Run does.
void ScoreUploader::Note(std::string message) { messages_.push_back("online leaderboard: " + std::move(message)); }

bool ScoreUploader::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // `busy_` is needed because `dirty_` is cleared before the save has finished.
    return wake_.wait_for(lock, timeout, [&] { return state_.pending.empty() && !dirty_ && !busy_; });
}

ScoreQueueState ScoreUploader::Snapshot() {
    std::lock_guard lock(mutex_);
    return state_;
}

int ScoreUploader::attempts() {
    std::lock_guard lock(mutex_);
    return attempts_;
}

void ScoreUploader::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto due = [&] { return !state_.pending.empty() && std::chrono::steady_clock::now() >= nextTry_; };
        // Once stopping, neither an empty queue nor a back-off may hold the thread. Otherwise
        // every wake-up, spurious ones included, comes back here to be checked again.
        if (!stop_ && !dirty_ && !due()) {
            if (state_.pending.empty()) wake_.wait(lock);
            else wake_.wait_until(lock, nextTry_);
            continue;
        }
        if (dirty_) {
            ScoreQueueState copy = state_;
            // Cleared before unlocking, so a Push during the save sets it again and gets a save of
            // its own. A failed save is not repeated until the next change.
            dirty_ = false;
            busy_ = true;
            lock.unlock();
            bool saved = ScoreQueue::Save(dataDir_, copy);
            lock.lock();
            busy_ = false;
            if (!saved && !saveFailedSaid_)
                Note("cannot write " + std::string(ScoreQueue::kFileName) + " in " + dataDir_ +
                     "; queued scores live in memory only");
            saveFailedSaid_ = saveFailedSaid_ || !saved;
            wake_.notify_all();
            continue;
        }
        // Read before the lock is released: a stop that arrives during Submit is handled by the
        // next pass.
        const bool lastChance = stop_;
        if (lastChance && (state_.pending.empty() || !untried_)) break;
        if (state_.pending.empty()) continue;

        // Copies, because Push may alter or reallocate the list while the lock is free.
        const ScoreQueueState::Pending entry = state_.pending.front();
        const std::string token = state_.token, claim = state_.claim;
        untried_ = false;
        busy_ = true;
        ++attempts_;
        lock.unlock();
        SendOutcome out = sender_->Submit(entry.board, entry.score, name_, token, claim);
        lock.lock();
        busy_ = false;
        switch (out.kind) {
            case SendOutcome::Kind::Accepted:
                if (token.empty() && !out.token.empty()) state_.token = out.token;
                // Passes the score that was sent, not the current one, so a higher score pushed
                // meanwhile stays pending.
                state_.Sent(entry.board, entry.score);
                if (failing_) Note("the service answers again; queued scores sent");
                failing_ = false;
                backoff_ = options_.firstBackoff;
                nextTry_ = {};
                break;
            case SendOutcome::Kind::Refused:
                if (!token.empty() && out.tokenRejected) {
                    // The service no longer knows this player (its store was reset): start again
                    // as a new player rather than lose the score.
                    Note("the service refused the saved token (" + out.message + "); registering again");
                    // The entry stays pending, so the next pass submits it without a token and
                    // under the new claim.
                    state_.token.clear();
                    state_.claim = NewClaim();
                } else {
                    Note("the service refused " + std::to_string(entry.score) + " for " + entry.board + " (" + out.message +
                         "); dropped");
                    state_.Sent(entry.board, entry.score);
                }
                break;
            case SendOutcome::Kind::Retry: {
                if (!failing_) Note("cannot send scores now (" + out.message + "); they are kept and sent later");
                failing_ = true;
                // The longer wait wins: a 2 s back-off with a 30 s hint waits 30 s. The back-off
                // doubles regardless of the hint; by default it goes 2, 4, 8 and so on to 256 s,
                // then stays at 300 s.
                auto wait = std::max(backoff_, std::chrono::milliseconds(out.retryAfterSeconds * 1000LL));
                nextTry_ = std::chrono::steady_clock::now() + wait;
                backoff_ = std::min(backoff_ * 2, options_.maxBackoff);
                break;
            }
        }
        if (out.kind != SendOutcome::Kind::Retry) dirty_ = true;
        wake_.notify_all();
        // A failed last attempt changed nothing that needs saving, so the thread can leave at
        // once.
        if (lastChance && !dirty_) break;
        if (lastChance) untried_ = false;  // save, then leave
    }
    if (dirty_) {
        ScoreQueueState copy = state_;
        dirty_ = false;
        lock.unlock();
        ScoreQueue::Save(dataDir_, copy);
    }
}

}  // namespace cp
