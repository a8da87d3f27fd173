#include "platform/services/OnlineLeaderboard.h"

#include "platform/engine/Log.h"

namespace cp {

OnlineLeaderboard::OnlineLeaderboard(std::string dataDir, Log& log, std::unique_ptr<ScoreSender> sender, std::string playerName,
                                     UploaderOptions options)
    : log_(log), local_(dataDir, log), uploader_(dataDir, std::move(playerName), std::move(sender), options) {}

void OnlineLeaderboard::SubmitScore(std::string_view leaderboard, int64_t score) {
    local_.SubmitScore(leaderboard, score);
    // The service refuses what no career gives; the local board keeps it as before.
    if (score >= 0) uploader_.Push(LocalLeaderboard::CleanBoardName(leaderboard), score);
}

void OnlineLeaderboard::Tick() {
    local_.Tick();
    for (const auto& m : uploader_.TakeMessages()) log_.Warning(m);
}

}  // namespace cp
