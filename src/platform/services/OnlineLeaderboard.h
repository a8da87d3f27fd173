#pragma once
// The leaderboard when the online board is configured: every score goes to the local board as
// before and into the queue that the uploader sends to the service.
#include <memory>
#include <string>

#include "platform/services/LocalLeaderboard.h"
#include "platform/services/ScoreUploader.h"

namespace cp {

class OnlineLeaderboard final : public Leaderboard {
public:
    OnlineLeaderboard(std::string dataDir, Log& log, std::unique_ptr<ScoreSender> sender, std::string playerName,
                      UploaderOptions options = {});

    int SubscribeInitComplete(Handler h) override { return local_.SubscribeInitComplete(std::move(h)); }
    void UnsubscribeInitComplete(int token) override { local_.UnsubscribeInitComplete(token); }
    void Initialise(bool cloudSave, bool autoSignIn, bool autoLoad) override { local_.Initialise(cloudSave, autoSignIn, autoLoad); }
    void SubmitScore(std::string_view leaderboard, int64_t score) override;
    void Show(std::string_view leaderboard) override { local_.Show(leaderboard); }
    /// Also hands the uploader's news to the log, on the game thread.
    void Tick() override;

    LocalLeaderboard& local() { return local_; }
    ScoreUploader& uploader() { return uploader_; }

private:
    Log& log_;
    LocalLeaderboard local_;
    ScoreUploader uploader_;
};

}  // namespace cp
