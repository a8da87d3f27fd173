#pragma once
// The leaderboard for offline play: submitted scores kept in a small text file in the data
// directory (`leaderboard.txt`, one "board<TAB>score" line each).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Leaderboard.h"

namespace cp {

class Log;

class LocalLeaderboard final : public Leaderboard {
public:
    static constexpr std::string_view kFileName = "leaderboard.txt";
    /// Best distinct scores kept per board.
    static constexpr size_t kKeep = 10;

    struct Entry {
        std::string board;
        int64_t score = 0;
    };

    /// `dataDir` empty: scores live in memory only. The file is read once, here.
    LocalLeaderboard(std::string dataDir, Log& log);

    int SubscribeInitComplete(Handler h) override;
    void UnsubscribeInitComplete(int token) override;
    /// Completes on the next Tick: the initialisation-complete handlers run there.
    void Initialise(bool cloudSave, bool autoSignIn, bool autoLoad) override;
    /// Keeps the score if it makes the board's top entries and rewrites the file atomically.
    void SubmitScore(std::string_view leaderboard, int64_t score) override;
    /// Hands the top entries to `onShow` (window build) or logs them (headless).
    void Show(std::string_view leaderboard) override;
    /// The top entries ranked 1, 2, ... (ties share nothing: the board keeps distinct scores).
    BoardView View(std::string_view leaderboard) const override;
    void Tick() override;

    /// Set by the window build to draw the board; unset, Show logs it.
    std::function<void(std::string_view board, const std::vector<Entry>& top)> onShow;

    /// Best first.
    std::vector<Entry> Top(std::string_view board) const;
    bool initialised() const { return initialised_; }

    /// Reads every entry of `<dataDir>/leaderboard.txt`; malformed lines are skipped and, when
    /// `problems` is given, described there. A missing file reads as no entries.
    static std::vector<Entry> ReadFile(const std::string& dataDir, std::vector<std::string>* problems = nullptr);
    /// The top entries of one board as text lines ("HighScore" header, then "1. 645").
    static std::string Format(std::string_view board, const std::vector<Entry>& top);
    /// A board name as it is stored: letters, digits, '.', '_' and '-', at most 64 characters.
    static std::string CleanBoardName(std::string_view name);

private:
    bool Save();

    std::string dataDir_;
    Log& log_;
    std::vector<Entry> entries_;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextToken_ = 1;
    bool initPending_ = false;
    bool initialised_ = false;
    bool saveFailedReported_ = false;
};

}  // namespace cp
