#pragma once
// The leaderboard when the online board is configured: every score goes to the local board as
// before and into the queue that the uploader sends to the service; the panel reads the board
// through a second sender, off the game thread.
#include <memory>
#include <string>

#include "platform/services/BoardFetch.h"
#include "platform/services/LocalLeaderboard.h"
#include "platform/services/ScoreUploader.h"

namespace cp {

class OnlineLeaderboard final : public Leaderboard {
public:
    OnlineLeaderboard(const std::string& dataDir, Log& log, std::unique_ptr<ScoreSender> sender, std::string playerName,
                      UploaderOptions options = {}, std::unique_ptr<ScoreSender> reader = nullptr);
    /// Lines of the board the panel shows.
    static constexpr int kShown = 10;

    int SubscribeInitComplete(Handler h) override { return local_.SubscribeInitComplete(std::move(h)); }
    void UnsubscribeInitComplete(int token) override { local_.UnsubscribeInitComplete(token); }
    void Initialise(bool cloudSave, bool autoSignIn, bool autoLoad) override {
        local_.Initialise(cloudSave, autoSignIn, autoLoad);
    }
    void SubmitScore(std::string_view leaderboard, int64_t score) override;
    void Show(std::string_view leaderboard) override { local_.Show(leaderboard); }
    /// Starts a read of the online board unless one is in flight.
    void Refresh(std::string_view leaderboard) override;
    /// The online board's last answer; the local board (as Offline) when the last read failed.
    BoardView View(std::string_view leaderboard) const override;
    /// Also hands the uploader's news and the board's answer over, on the game thread.
    void Tick() override;

    LocalLeaderboard& local() { return local_; }
    ScoreUploader& uploader() { return uploader_; }

private:
    Log& log_;
    LocalLeaderboard local_;
    ScoreUploader uploader_;
    BoardFetch fetch_;
    enum class Read { None, Loading, Done, Failed };
    Read read_ = Read::None;
    std::string readBoard_;  ///< the board the last answer is of
    std::string player_;     ///< who asked: the player's id when the answer was requested
    OnlineBoard online_;
};

}  // namespace cp
