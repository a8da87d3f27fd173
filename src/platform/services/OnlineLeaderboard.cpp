#include "platform/services/OnlineLeaderboard.h"

#include "platform/engine/Log.h"

namespace cp {

OnlineLeaderboard::OnlineLeaderboard(const std::string& dataDir, Log& log, std::unique_ptr<ScoreSender> sender,
                                     std::string playerName, UploaderOptions options, std::unique_ptr<ScoreSender> reader)
    : log_(log),
      local_(dataDir, log),
      uploader_(dataDir, std::move(playerName), std::move(sender), options),
      fetch_(std::move(reader)) {}

void OnlineLeaderboard::SubmitScore(std::string_view leaderboard, int64_t score) {
    local_.SubmitScore(leaderboard, score);
    // The service refuses what no career gives; the local board keeps it as before.
    if (score >= 0) uploader_.Push(LocalLeaderboard::CleanBoardName(leaderboard), score);
}

void OnlineLeaderboard::Refresh(std::string_view leaderboard) {
    if (fetch_.busy()) return;
    player_ = uploader_.Snapshot().Player();
    readBoard_ = LocalLeaderboard::CleanBoardName(leaderboard);
    read_ = Read::Loading;
    fetch_.Start(readBoard_, kShown, player_);
    Tick();  // a read that ran at once (no threads here) is shown at once
}

namespace {

/// A name from the service, drawable whatever it sent (the font has printable ASCII only).
std::string Drawable(const std::string& s) {
    std::string out = s.substr(0, 24);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
    return out;
}

BoardRow RowOf(const OnlineEntry& e, const std::string& me) {
    return {e.rank, Drawable(e.name), e.score, !me.empty() && e.player == me};
}

}  // namespace

BoardView OnlineLeaderboard::View(std::string_view leaderboard) const {
    if (read_ == Read::Failed) {
        BoardView v = local_.View(leaderboard);
        v.source = BoardView::Source::Offline;
        return v;
    }
    BoardView v;
    v.source = read_ == Read::Done ? BoardView::Source::Online : BoardView::Source::Loading;
    // Until a read of this board is asked for there is nothing of it to show.
    if (read_ == Read::None || readBoard_ != LocalLeaderboard::CleanBoardName(leaderboard)) {
        v.source = BoardView::Source::Loading;
        return v;
    }
    for (const auto& e : online_.top) v.top.push_back(RowOf(e, player_));
    for (const auto& e : online_.around)
        if (!player_.empty() && e.player == player_) v.mine = RowOf(e, player_);
    return v;
}

void OnlineLeaderboard::Tick() {
    local_.Tick();
    for (const auto& m : uploader_.TakeMessages()) log_.Warning(m);
    BoardFetch::Result r;
    if (!fetch_.Take(r)) return;
    if (r.ok) {
        online_ = std::move(r.online);
        read_ = Read::Done;
    } else {
        read_ = Read::Failed;
        log_.Warning("leaderboard: the online board cannot be read (" + r.error + "); showing the scores on this device");
    }
}

}  // namespace cp
