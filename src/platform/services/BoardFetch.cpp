/*
 * Runs one board read at a time on a worker thread and hands over the answer by polling. Start
 * claims busy_, Read fetches and publishes the result, and Take moves it out once. The mutex
 * guards the flags and the result but is not held during the fetch.
 */
#include "platform/services/BoardFetch.h"

#include <system_error>
#include <utility>

namespace cp {

BoardFetch::BoardFetch(std::unique_ptr<ScoreSender> reader) : reader_(std::move(reader)) {}

BoardFetch::~BoardFetch() {
    // Destroying a std::thread that is still joinable would terminate the program.
    if (thread_.joinable()) thread_.join();
}

void BoardFetch::Start(std::string board, int n, std::string player) {
    {
        std::lock_guard lock(mutex_);
        if (busy_) return;
        busy_ = true;
    }
    // The last read has ended (busy_ was false): its thread only has to be collected.
    if (thread_.joinable()) thread_.join();
    try {
        thread_ = std::thread(&BoardFetch::Read, this, std::move(board), n, std::move(player));
    } catch (const std::system_error&) {
        Read(std::move(board), n, player);
    }
}

void BoardFetch::Read(std::string board, int n, const std::string& player) {
    Result r;
    r.board = std::move(board);
    if (reader_) r.ok = reader_->Fetch(r.board, n, player, r.online, r.error);
    else r.error = "no online board";
    // Locked only after the fetch, so Take() and busy() never wait on the network.
    std::lock_guard lock(mutex_);
    result_ = std::move(r);
    ready_ = true;
    busy_ = false;
}

bool BoardFetch::Take(Result& out) {
    std::lock_guard lock(mutex_);
    if (!ready_) return false;
    out = std::move(result_);
    ready_ = false;
    return true;
}

bool BoardFetch::busy() {
    std::lock_guard lock(mutex_);
    return busy_;
}

}  // namespace cp
