/*
 * Holds the rules for the queue in memory and moves it to and from its text file. Load checks each
 * line by its shape and passes pending scores through Add, so a file that names a board twice
 * still gives one entry for it. Save writes the whole state each time, never a part of it. Nothing
 * here locks: callers that share a state between threads must guard it themselves.
 */
#include "platform/services/ScoreQueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/engine/RegularFile.h"
#include "platform/services/LocalLeaderboard.h"

namespace cp {

namespace {

// A queue is a few lines; anything larger is not ours.
constexpr size_t kMaxBytes = 64 * 1024;

bool IsHex(std::string_view s, size_t digits) {
    return s.size() == digits &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The first dot splits the token: 32 hex digits before it and 64 after, 97 characters in all. A
// second dot fails too, since it is no hex digit.
bool IsToken(std::string_view s) {
    size_t dot = s.find('.');
    return dot != std::string_view::npos && IsHex(s.substr(0, dot), 32) && IsHex(s.substr(dot + 1), 64);
}

// write may take only part of the text, so the rest is offered again until none is left.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

void ScoreQueueState::Add(const std::string& board, int64_t score) {
    for (auto& p : pending)
        if (p.board == board) {
            // With 500 pending, adding 300 leaves 500 and adding 700 makes it 700.
            p.score = std::max(p.score, score);
            return;
        }
    pending.push_back({board, score});
}

void ScoreQueueState::Sent(const std::string& board, int64_t sent) {
    // The comparison protects a score raised during a send: if 500 went out and 700 was added
    // meanwhile, Sent(500) keeps the 700.
    std::erase_if(pending, [&](const Pending& p) { return p.board == board && p.score <= sent; });
}

// Without a dot, find gives npos, min cuts that to the size, and the whole token is returned.
std::string ScoreQueueState::Player() const { return token.substr(0, std::min(token.find('.'), token.size())); }

ScoreQueueState ScoreQueue::Load(const std::string& dataDir, std::vector<std::string>* problems) {
    ScoreQueueState s;
    if (dataDir.empty()) return s;
    FileText file = ReadRegularFile(std::filesystem::path(dataDir) / kFileName, kMaxBytes);
    if (file.status == FileText::Status::Missing) return s;
    auto note = [&](const std::string& what) {
        if (problems) problems->push_back(std::string(kFileName) + ": " + what);
    };
    if (!file.ok()) {
        note(file.error + "; ignored");
        return s;
    }
    std::istringstream in(file.text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        std::istringstream words(line);
        std::string kind, a, b, extra;
        // Words the line lacks stay empty, so an empty `b` or `extra` below proves that nothing
        // follows.
        words >> kind >> a >> b >> extra;
        auto bad = [&] { note(std::to_string(lineNo) + ": not understood; line skipped"); };
        if (kind == "claim" && IsHex(a, 64) && b.empty()) s.claim = a;
        else if (kind == "token" && IsToken(a) && b.empty()) s.token = a;
        else if (kind == "pending" && !a.empty() && LocalLeaderboard::CleanBoardName(a) == a && extra.empty()) {
            int64_t score = 0;
            // from_chars stops at the first character it cannot use, so the end pointer is checked
            // as well: "645x" is refused, not read as 645.
            auto [ptr, e] = std::from_chars(b.data(), b.data() + b.size(), score);
            if (e != std::errc() || ptr != b.data() + b.size() || b.empty()) bad();
            else s.Add(a, score);
        } else {
            bad();
        }
    }
    return s;
}

bool ScoreQueue::Save(const std::string& dataDir, const ScoreQueueState& state) {
    if (dataDir.empty()) return false;
    std::error_code ec;
    std::filesystem::path dir(dataDir);
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path path = dir / kFileName;
    std::filesystem::path tmp = dir / (std::string(kFileName) + ".tmp");
    std::ostringstream text;
    text << "# carpark: scores waiting for the online board, and the player's token there\n";
    if (!state.claim.empty()) text << "claim " << state.claim << "\n";
    if (!state.token.empty()) text << "token " << state.token << "\n";
    for (const auto& p : state.pending) text << "pending " << p.board << " " << p.score << "\n";
    // Owner-only: the token lets whoever holds it write this player's entry.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The data must be on disk before the rename, or a power cut could leave the final name on an
    // incomplete file.
    bool ok = WriteAll(fd, text.str()) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when the write failed.
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        // Rename over the old file: a kill leaves the old queue or the new one, never half.
        std::filesystem::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    // Syncing the directory makes the rename itself durable. Its outcome does not change the
    // result, as the new file is already in place.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace cp
