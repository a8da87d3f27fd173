// The game's queue of scores for the online board: kept on disk, sent off the game thread, each
// taken exactly once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/services/ScoreQueue.h"
#include "platform/services/ScoreUploader.h"
#include "support/TempDir.h"

namespace cp {
namespace {

using namespace std::chrono_literals;

/// A service double: answers from a script of outcomes (then accepts), records what it took.
struct FakeService {
    // Guards script, taken and calls, which the uploader's thread uses while the test reads them.
    // hold is atomic instead, so it can be changed without the lock.
    std::mutex mutex;
    std::vector<SendOutcome::Kind> script;
    struct Taken {
        std::string board, name, token, claim;
        int64_t score;
    };
    std::vector<Taken> taken;
    int calls = 0;
    std::atomic<bool> hold{false};
};

class FakeSender final : public ScoreSender {
public:
    // Keeps only a reference, so tests declare the service before the uploader: it is then
    // destroyed last and outlives the sending thread.
    explicit FakeSender(FakeService& s) : s_(s) {}
    SendOutcome Submit(std::string_view board, int64_t score, std::string_view name, std::string_view token,
                       std::string_view claim) override {
        while (s_.hold) std::this_thread::sleep_for(1ms);
        std::lock_guard lock(s_.mutex);
        SendOutcome out;
        // calls is the index into the script. With three entries, calls 0 to 2 follow it and call
        // 3 is accepted.
        out.kind = s_.calls < static_cast<int>(s_.script.size()) ? s_.script[static_cast<size_t>(s_.calls)]
                                                                 : SendOutcome::Kind::Accepted;
        ++s_.calls;
        out.message = "scripted";
        if (out.kind == SendOutcome::Kind::Accepted) {
            s_.taken.push_back({std::string(board), std::string(name), std::string(token), std::string(claim), score});
            // A token is issued only to a sender that came without one, so the next request shows
            // whether the uploader kept it.
            if (token.empty()) out.token = std::string(32, 'a') + "." + std::string(64, 'b');
        }
        return out;
    }
    bool Fetch(std::string_view, int, std::string_view, OnlineBoard&, std::string&) override { return false; }

private:
    FakeService& s_;
};

// Waits of milliseconds let the retries finish well within the 5 seconds that WaitIdle allows.
UploaderOptions Fast() { return {std::chrono::milliseconds(5), std::chrono::milliseconds(40)}; }

TEST(ScoreUploader, KeepsTryingWithBackOffAndSendsEachScoreOnce) {
    TempDir dir("carpark-uploader");
    FakeService svc;
    svc.script = {SendOutcome::Kind::Retry, SendOutcome::Kind::Retry, SendOutcome::Kind::Retry};
    ScoreUploader up(dir.str(), "Tester", std::make_unique<FakeSender>(svc), Fast());
    up.Push("HighScore", 645);
    ASSERT_TRUE(up.WaitIdle(5s));
    std::lock_guard lock(svc.mutex);
    // Three scripted retries and one acceptance make four calls, yet the score is taken only once.
    EXPECT_EQ(svc.calls, 4);
    ASSERT_EQ(svc.taken.size(), 1u);
    EXPECT_EQ(svc.taken[0].score, 645);
    EXPECT_EQ(svc.taken[0].name, "Tester");
    EXPECT_TRUE(ScoreQueue::Load(dir.str()).pending.empty());
    auto news = up.TakeMessages();
    ASSERT_EQ(news.size(), 2u);  // one line when it starts failing, one when it recovers
}

TEST(ScoreUploader, QueuedScoresOutliveTheGameAndTheTokenIsKept) {
    TempDir dir("carpark-uploader");
    FakeService down;
    down.script.assign(1000, SendOutcome::Kind::Retry);
    {
        // With waits of a minute after a failure, the test can end promptly only if destroying the
        // uploader cuts the wait short.
        ScoreUploader up(dir.str(), "", std::make_unique<FakeSender>(down),
                         {std::chrono::seconds(60), std::chrono::seconds(60)});
        up.Push("HighScore", 120);
        up.Push("HighScore", 300);  // the board keeps the best: one entry to send
        up.Push("HighScore", 200);
        // Saving happens in the background, so this polls the file for up to 500 * 2 ms, about a
        // second.
        for (int i = 0; i < 500 && ScoreQueue::Load(dir.str()).pending.empty(); ++i) std::this_thread::sleep_for(2ms);
    }
    auto onDisk = ScoreQueue::Load(dir.str());
    ASSERT_EQ(onDisk.pending.size(), 1u);
    EXPECT_EQ(onDisk.pending[0].score, 300);
    // The claim is created and saved before any send succeeds, so the next run can present the
    // same one.
    EXPECT_EQ(onDisk.claim.size(), 64u);

    FakeService up2;
    {
        ScoreUploader again(dir.str(), "", std::make_unique<FakeSender>(up2), Fast());
        ASSERT_TRUE(again.WaitIdle(5s));
        again.Push("HighScore", 310);
        ASSERT_TRUE(again.WaitIdle(5s));
    }
    ASSERT_EQ(up2.taken.size(), 2u);
    EXPECT_EQ(up2.taken[0].score, 300);
    EXPECT_EQ(up2.taken[0].claim, onDisk.claim);
    EXPECT_TRUE(up2.taken[0].token.empty());
    // The empty player name was replaced by one built from the first six characters of the claim.
    EXPECT_EQ(up2.taken[0].name, "Driver " + onDisk.claim.substr(0, 6));
    EXPECT_EQ(up2.taken[1].token, std::string(32, 'a') + "." + std::string(64, 'b'));  // the issued token, from then on
    auto after = ScoreQueue::Load(dir.str());
    EXPECT_TRUE(after.pending.empty());
    EXPECT_EQ(after.token, up2.taken[1].token);
    // The file holds the token and the claim, so other users of the machine must not be able to
    // read it.
    EXPECT_EQ(std::filesystem::status(dir.path() / ScoreQueue::kFileName).permissions() &
                  std::filesystem::perms::others_read,
              std::filesystem::perms::none);
}

TEST(ScoreUploader, PushNeverWaitsForTheService) {
    TempDir dir("carpark-uploader");
    FakeService svc;
    svc.hold = true;  // the service hangs
    ScoreUploader up(dir.str(), "Tester", std::make_unique<FakeSender>(svc), Fast());
    up.Push("HighScore", 1);
    // Waits until the first request is under way. Otherwise the later pushes could merge with
    // score 1 before it was sent, and only one score would arrive.
    for (int i = 0; i < 200 && up.attempts() == 0; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(up.attempts(), 1);
    // While that request hangs, the game thread goes on pushing.
    for (int i = 2; i <= 100; ++i) up.Push("HighScore", i);
    EXPECT_EQ(up.Snapshot().pending.at(0).score, 100);
    svc.hold = false;
    ASSERT_TRUE(up.WaitIdle(5s));
    std::lock_guard lock(svc.mutex);
    // Score 1 was already in flight and goes out unchanged. Pushes 2 to 100 collapse into one
    // entry, so the second and last request carries 100.
    ASSERT_EQ(svc.taken.size(), 2u);
    EXPECT_EQ(svc.taken.back().score, 100);
}

TEST(ScoreUploader, ARefusedScoreIsDroppedAndSaidOnce) {
    TempDir dir("carpark-uploader");
    FakeService svc;
    svc.script = {SendOutcome::Kind::Refused};
    ScoreUploader up(dir.str(), "Tester", std::make_unique<FakeSender>(svc), Fast());
    up.Push("HighScore", 5);
    ASSERT_TRUE(up.WaitIdle(5s));
    // A refusal is final, unlike Retry: one call, and the entry leaves the queue on disk as well.
    EXPECT_EQ(svc.calls, 1);
    EXPECT_TRUE(svc.taken.empty());
    ASSERT_EQ(up.TakeMessages().size(), 1u);
    EXPECT_TRUE(ScoreQueue::Load(dir.str()).pending.empty());
}

TEST(ScoreQueue, DamagedLinesAreSkippedAndAnOddFileIsIgnored) {
    TempDir dir("carpark-uploader");
    {
        std::ofstream f(dir.path() / ScoreQueue::kFileName);
        f << "claim " << std::string(64, 'c')
          << "\npending HighScore 12\npending HighScore x\npending ../x 3\ntoken nope\nrubbish\n";
    }
    std::vector<std::string> problems;
    auto s = ScoreQueue::Load(dir.str(), &problems);
    EXPECT_EQ(s.claim, std::string(64, 'c'));
    ASSERT_EQ(s.pending.size(), 1u);
    EXPECT_EQ(s.pending[0].score, 12);
    // The four are the score x, the board ../x, the token nope and the line rubbish. The claim and
    // the score 12 around them still load.
    EXPECT_EQ(problems.size(), 4u);
    EXPECT_TRUE(s.token.empty());

    std::filesystem::remove(dir.path() / ScoreQueue::kFileName);
    // A directory under the queue's name must give an empty queue and one problem, not an
    // exception.
    std::filesystem::create_directory(dir.path() / ScoreQueue::kFileName);
    problems.clear();
    EXPECT_TRUE(ScoreQueue::Load(dir.str(), &problems).pending.empty());
    EXPECT_EQ(problems.size(), 1u);

    // A pipe is never opened (reading one would hang the game's start).
    std::filesystem::remove(dir.path() / ScoreQueue::kFileName);
    ASSERT_EQ(::mkfifo((dir.path() / ScoreQueue::kFileName).c_str(), 0600), 0);
    problems.clear();
    EXPECT_TRUE(ScoreQueue::Load(dir.str(), &problems).pending.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("pipe"), std::string::npos) << problems[0];
}

TEST(ScoreUploader, NamesTheServiceWouldRefuseAreReplaced) {
    // 24 characters pass and 25 do not. Blank names and control characters such as a tab are
    // refused, while UTF-8 letters outside ASCII are allowed.
    for (auto [name, usable] : std::vector<std::pair<std::string, bool>>{{"Ann", true},
                                                                         {std::string(24, 'x'), true},
                                                                         {std::string(25, 'x'), false},
                                                                         {"", false},
                                                                         {"  ", false},
                                                                         {"a\tb", false},
                                                                         {"\xc3\xa9t\xc3\xa9", true}}) {
        // UsableName signals a refusal by returning an empty string.
        EXPECT_EQ(ScoreUploader::UsableName(name).empty(), !usable) << name;
    }
}

}  // namespace
}  // namespace cp
