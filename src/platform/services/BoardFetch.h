#pragma once
// Reads the online board off the game thread: a menu must not wait on the network. Where no
// thread can be made (a browser page), the read runs at once instead.
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services/ScoreSender.h"

namespace cp {

class BoardFetch {
public:
    struct Result {
        bool ok = false;
        std::string board;
        OnlineBoard online;
        std::string error;  ///< why it could not be read, when not ok
    };

    explicit BoardFetch(std::unique_ptr<ScoreSender> reader);
    /// Waits for a read in flight (bounded by the sender's time-outs).
    ~BoardFetch();
    BoardFetch(const BoardFetch&) = delete;
    BoardFetch& operator=(const BoardFetch&) = delete;

    /// Reads the top `n` of `board` and the entries around `player`; ignored while a read is in
    /// flight (its answer is as fresh as a player can tell).
    void Start(std::string board, int n, std::string player);
    /// The answer of the last finished read, once. False while none has come since the last call.
    bool Take(Result& out);
    bool busy();

private:
    void Read(std::string board, int n, const std::string& player);

    std::unique_ptr<ScoreSender> reader_;
    std::mutex mutex_;
    bool busy_ = false;
    bool ready_ = false;
    Result result_;
    std::thread thread_;
};

}  // namespace cp
