/*
 * Keeps the best scores of each board in memory and mirrors them to a tab-separated text file in
 * the data directory. The constructor reads that file, SubmitScore merges a score in and saves if
 * the list changed, and Top, View and Show read from memory. The entries stay sorted by board,
 * then by falling score, and the readers rely on that order. Initialise only sets a flag; the next
 * Tick calls the subscribed handlers.
 */
#include "platform/services/LocalLeaderboard.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/RegularFile.h"

namespace cp {

namespace {

constexpr std::string_view kHeader = "# carpark leaderboard";

// Orders the entries, drops repeated scores within a board and keeps at most kKeep per board.
// Scores 50, 70, 70, 60 become 70, 60, 50.
void SortAndTrim(std::vector<LocalLeaderboard::Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.board != b.board) return a.board < b.board;
        return a.score > b.score;
    });
    std::vector<LocalLeaderboard::Entry> kept;
    size_t run = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].board != entries[i - 1].board) run = 0;
        // Sorting has put equal scores side by side, so comparing neighbours is enough. A repeat
        // is skipped before `run` grows and so takes none of the kKeep places.
        if (i > 0 && entries[i].board == entries[i - 1].board && entries[i].score == entries[i - 1].score) continue;
        if (run < LocalLeaderboard::kKeep) kept.push_back(entries[i]);
        ++run;
    }
    entries = std::move(kept);
}

}  // namespace

// Cuts the name to 64 characters and replaces whatever could break the file format, such as a tab,
// line break or '#': "my board!" becomes "my_board_". Cleaning a clean name changes nothing, which
// ReadFile uses as its validity test.
std::string LocalLeaderboard::CleanBoardName(std::string_view name) {
    std::string out;
    for (char c : name.substr(0, 64)) {
        auto u = static_cast<unsigned char>(c);
        out.push_back(std::isalnum(u) || c == '.' || c == '_' || c == '-' ? c : '_');
    }
    return out.empty() ? std::string("_") : out;
}

LocalLeaderboard::LocalLeaderboard(std::string dataDir, Log& log) : dataDir_(std::move(dataDir)), log_(log) {
    if (dataDir_.empty()) return;
    std::vector<std::string> problems;
    entries_ = ReadFile(dataDir_, &problems);
    for (const auto& p : problems) log_.Warning("leaderboard: " + p);
    // The file may have been edited by hand, so its order and length are not relied on.
    SortAndTrim(entries_);
}

std::vector<LocalLeaderboard::Entry> LocalLeaderboard::ReadFile(const std::string& dataDir,
                                                                std::vector<std::string>* problems) {
    std::vector<Entry> out;
    if (dataDir.empty()) return out;
    // Scores of a few boards fit in kilobytes; anything far larger is not ours.
    constexpr size_t kMaxBytes = 1 << 20;
    const FileText file = ReadRegularFile(std::filesystem::path(dataDir) / kFileName, kMaxBytes);
    if (!file.ok()) {
        if (problems && file.status != FileText::Status::Missing)
            problems->push_back(std::string(kFileName) + ": " + file.error + "; no scores read");
        return out;
    }
    std::istringstream in(file.text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the '\r' of a CRLF line ending, which would make the score fail to parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        auto bad = [&](const char* why) {
            if (problems)
                problems->push_back(std::string(kFileName) + ":" + std::to_string(lineNo) + ": " + why + "; line skipped");
        };
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) {
            bad("expected 'board<TAB>score'");
            continue;
        }
        std::string board = line.substr(0, tab);
        if (CleanBoardName(board) != board) {
            bad("bad board name");
            continue;
        }
        std::string_view num(line.data() + tab + 1, line.size() - tab - 1);
        int64_t score = 0;
        auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), score);
        // The number must fill the rest of the line: "12x", "+5", " 5" and a value beyond 64 bits
        // are all reported and skipped.
        if (ec != std::errc() || ptr != num.data() + num.size() || num.empty()) {
            bad("bad score");
            continue;
        }
        out.push_back({std::move(board), score});
    }
    return out;
}

// Writes the whole list to a temporary file beside the real one, then renames it. With no data
// directory there is nothing to write, and that counts as success.
bool LocalLeaderboard::Save() {
    if (dataDir_.empty()) return true;
    std::error_code ec;
    std::filesystem::path dir(dataDir_);
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path path = dir / kFileName;
    std::filesystem::path tmp = dir / (std::string(kFileName) + ".tmp");
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out) {
            out << kHeader << "\n";
            for (const auto& e : entries_) out << e.board << '\t' << e.score << '\n';
            out.flush();
            // Read after the flush, so a write error such as a full disk shows here and the old
            // file is not replaced.
            ok = static_cast<bool>(out);
        }
    }
    // The block above has closed the stream by now, so the rename acts on a finished file.
    if (ok) {
        // Rename over the old file: a reader sees the old board or the new one, never half of one.
        std::filesystem::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        if (!saveFailedReported_) log_.Warning("leaderboard: cannot write " + path.string() + "; scores kept in memory");
        // Later failures stay quiet, so a read-only directory does not log a warning at every new
        // score.
        saveFailedReported_ = true;
    }
    return ok;
}

int LocalLeaderboard::SubscribeInitComplete(Handler h) {
    handlers_.push_back({nextToken_, std::move(h)});
    return nextToken_++;
}

void LocalLeaderboard::UnsubscribeInitComplete(int token) {
    std::erase_if(handlers_, [&](const auto& p) { return p.first == token; });
}

void LocalLeaderboard::Initialise(bool, bool, bool) { initPending_ = true; }

void LocalLeaderboard::Tick() {
    if (!initPending_) return;
    // Cleared before the handlers run, so an Initialise called from one of them takes effect at
    // the next Tick.
    initPending_ = false;
    initialised_ = true;
    // Handlers unsubscribe themselves; call only those still subscribed when their turn comes.
    std::vector<int> tokens;
    // Tokens are fixed before the first call, so a handler subscribed during this pass is not
    // called in it.
    for (auto& [t, h] : handlers_) tokens.push_back(t);
    for (int t : tokens) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const auto& p) { return p.first == t; });
        if (it == handlers_.end()) continue;
        // Calls a copy, because a handler that unsubscribes itself erases the stored function
        // while it is still running.
        Handler h = it->second;
        if (h) h();
    }
}

void LocalLeaderboard::SubmitScore(std::string_view leaderboard, int64_t score) {
    std::string board = CleanBoardName(leaderboard);
    auto before = entries_.size();
    auto copy = entries_;
    entries_.push_back({board, score});
    SortAndTrim(entries_);
    // Size alone is not enough: on a full board a better score pushes out the lowest and the count
    // stays the same. A repeated or too low score leaves the list identical, and the file is not
    // rewritten.
    bool changed = entries_.size() != before ||
                   !std::equal(entries_.begin(), entries_.end(), copy.begin(), copy.end(),
                               [](const auto& a, const auto& b) { return a.board == b.board && a.score == b.score; });
    if (changed) Save();
}

std::vector<LocalLeaderboard::Entry> LocalLeaderboard::Top(std::string_view board) const {
    std::string b = CleanBoardName(board);
    std::vector<Entry> out;
    for (const auto& e : entries_)
        if (e.board == b) out.push_back(e);
    return out;
}

BoardView LocalLeaderboard::View(std::string_view board) const {
    BoardView v;
    int64_t rank = 0;
    // Top comes highest first, so counting up gives the rank. The source keeps its default, Local.
    for (const auto& e : Top(board)) v.top.push_back({++rank, "", e.score, true});
    return v;
}

std::string LocalLeaderboard::Format(std::string_view board, const std::vector<Entry>& top) {
    std::ostringstream ss;
    ss << "Leaderboard " << CleanBoardName(board) << ":";
    if (top.empty()) ss << " no scores yet";
    int rank = 1;
    for (const auto& e : top) ss << "\n" << rank++ << ". " << e.score;
    return ss.str();
}

void LocalLeaderboard::Show(std::string_view leaderboard) {
    auto top = Top(leaderboard);
    // A set onShow takes the place of the log output.
    if (onShow) {
        onShow(leaderboard, top);
        return;
    }
    log_.Info(Format(leaderboard, top));
}

}  // namespace cp
