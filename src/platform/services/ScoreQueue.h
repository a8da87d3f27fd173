#pragma once
// The scores still to send to the online board, and who the player is there, in a small file of
// the data directory (`scores-queue.txt`) so they outlive a kill or a restart. Lines:
//   claim <64 hex>        made once, before the first submission
//   token <id>.<64 hex>   what the service issued (a secret: the file is the player's only)
//   pending <board> <score>
#include <cstdint>
#include <string>
#include <vector>

namespace cp {

struct ScoreQueueState {
    std::string claim;
    std::string token;
    struct Pending {
        std::string board;
        int64_t score = 0;
    };
    /// One per board: the best not yet sent (the board keeps only a player's best).
    std::vector<Pending> pending;

    /// Raises the board's pending score to `score` (adds the board when new).
    void Add(const std::string& board, int64_t score);
    /// Drops the board's pending score when it is not above `sent`.
    void Sent(const std::string& board, int64_t sent);
    /// The player's id on the service (the token's part before the dot), or "".
    std::string Player() const;
};

class ScoreQueue {
public:
    static constexpr const char* kFileName = "scores-queue.txt";

    /// Reads `<dataDir>/scores-queue.txt`; a missing file is an empty queue. Damaged lines are
    /// skipped and described in `problems`.
    static ScoreQueueState Load(const std::string& dataDir, std::vector<std::string>* problems = nullptr);
    /// Writes the whole state atomically and durably (temporary file, fsync, rename), readable
    /// by the owner only. False when it cannot.
    static bool Save(const std::string& dataDir, const ScoreQueueState& state);
};

}  // namespace cp
