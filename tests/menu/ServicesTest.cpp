// The offline services: video panel, leaderboard file, browser and configuration file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MenuFixture.h"
#include "core/ConfigKeys.h"
#include "platform/engine/Log.h"
#include "platform/services/GameConfig.h"
#include "platform/services/LocalAds.h"
#include "platform/services/LocalBrowser.h"
#include "platform/services/LocalLeaderboard.h"
#include "support/TempDir.h"

namespace carpark::test {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- LocalAds

struct AdsFixture : BareFixture {
    // Not owned: the engine holds the service after SetAds. This member also hides the ads()
    // helper of EngineBase, whose cast to RecordingAds would no longer fit the service in use
    // here.
    cp::LocalAds* ads = nullptr;
    // Results in the order they arrive. The callbacks write here through the fixture, so it must
    // stay in place while a video runs.
    std::vector<cp::ShowResult> results;
    AdsFixture() : BareFixture([](cp::Scene& s) { s.CreateObject("Stage"); }) {
        // Videos last two seconds, which is 120 frames of 1/60 s.
        auto a = std::make_unique<cp::LocalAds>(engine, 2.0f);
        ads = a.get();
        engine.SetAds(std::move(a));
        // Builds the scene, so that a video's panel has a scene to appear in.
        Frames(1);
    }
    void Show() {
        ads->Show("rewardedVideo", [this](cp::ShowResult r) { results.push_back(r); });
    }
};

// The countdown rounds up. After 10 frames about 1.83 s are left and it reads 2; after 70 about
// 0.83 s are left and it reads 1. At 121 frames the two seconds are over and the result has
// arrived.
TEST(LocalAds, VideoRunsItsCountdownThenReportsFinishedBetweenFrames) {
    AdsFixture f;
    ASSERT_TRUE(f.ads->IsReady("rewardedVideo"));
    f.Show();
    EXPECT_TRUE(f.results.empty()) << "never reported inside Show";
    EXPECT_FALSE(f.ads->IsReady("rewardedVideo"));
    EXPECT_TRUE(f.Shown(cp::LocalAds::kPanelName) || f.Has(cp::LocalAds::kPanelName));
    EXPECT_TRUE(f.Shown(cp::LocalAds::kSkipButtonName));
    f.Frames(10);
    EXPECT_EQ(f.TextOf(cp::LocalAds::kCountdownName).text, "REWARD IN 2");
    f.Frames(60);
    EXPECT_TRUE(f.results.empty());
    EXPECT_EQ(f.TextOf(cp::LocalAds::kCountdownName).text, "REWARD IN 1");
    f.Frames(51);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0], cp::ShowResult::Finished);
    EXPECT_TRUE(f.ads->IsReady("rewardedVideo"));
    // The result and the removal of the panel are checked one frame apart, as the panel need not
    // be gone when the result comes.
    f.Frames(1);
    EXPECT_FALSE(f.Has(cp::LocalAds::kPanelName)) << "the panel is gone";
    f.Frames(200);
    EXPECT_EQ(f.results.size(), 1u) << "exactly one result per show";
}

TEST(LocalAds, SkipButtonReportsSkipped) {
    AdsFixture f;
    f.Show();
    f.Frames(10);
    ASSERT_TRUE(f.Press(cp::LocalAds::kSkipButtonName));
    // The press alone reports nothing. As with a finished video, the result comes with the next
    // frame, so a callback never runs inside a button press.
    EXPECT_TRUE(f.results.empty());
    f.Frames(1);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0], cp::ShowResult::Skipped);
}

// A switched-off service still answers each Show, with Failed on the next frame and without a
// panel, so the caller is not left waiting.
TEST(LocalAds, SwitchedOffInTheConfigurationReportsFailed) {
    AdsFixture f;
    f.engine.config().Set("ads.enabled", "false");
    f.Show();
    EXPECT_FALSE(f.Has(cp::LocalAds::kPanelName));
    f.Frames(1);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0], cp::ShowResult::Failed);
}

TEST(LocalAds, SecondShowWhileOneRunsFailsAndTheFirstCarriesOn) {
    AdsFixture f;
    f.Show();
    f.ads->Show("videoBanner", [&f](cp::ShowResult r) { f.results.push_back(r); });
    // A refused show without a callback must add no result and must not disturb the one that is
    // running.
    f.ads->Show("videoBanner");  // nobody wants this result
    f.Frames(1);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0], cp::ShowResult::Failed);
    // 131 frames in all since the first Show, past its 120, so the refused calls have neither
    // ended nor restarted it.
    f.Frames(130);
    ASSERT_EQ(f.results.size(), 2u);
    EXPECT_EQ(f.results[1], cp::ShowResult::Finished);
}

// The panel belongs to the scene and goes with it. The service has to notice this, report once and
// become ready again, or no later video could be shown.
TEST(LocalAds, LeavingTheSceneDuringAVideoCountsAsSkipped) {
    AdsFixture f;
    f.Show();
    f.engine.scenes().Register(1, "Other", [](cp::Scene&) {});
    f.engine.scenes().LoadScene(1);
    f.Frames(2);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.results[0], cp::ShowResult::Skipped);
    EXPECT_TRUE(f.ads->IsReady("rewardedVideo"));
}

// ---------------------------------------------------------------- LocalLeaderboard

TEST(LocalLeaderboard, KeepsTheBestDistinctScoresInAFileAndReadsThemBack) {
    TempDir dir;
    cp::Log log;
    log.SetEcho(false);
    {
        // The block ends this board's life before the file is read back, so the second board can
        // only know the scores from disk.
        cp::LocalLeaderboard board(dir.str(), log);
        // 645 comes twice and counts once, which leaves four scores in falling order: 9000000000,
        // 645, 120, 30. The largest does not fit in 32 bits, so it also checks that scores stay 64
        // bits wide in memory and in the file.
        for (int64_t s : {int64_t{120}, int64_t{645}, int64_t{645}, int64_t{30}, int64_t{9000000000LL}})
            board.SubmitScore("HighScore", s);
        auto top = board.Top("HighScore");
        ASSERT_EQ(top.size(), 4u);
        EXPECT_EQ(top[0].score, 9000000000LL);
        EXPECT_EQ(top[1].score, 645);
        EXPECT_EQ(top[3].score, 30);
    }
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(fs::exists(dir.path() / "leaderboard.txt.tmp"));
    auto back = cp::LocalLeaderboard::ReadFile(dir.str());
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0].board, "HighScore");
    cp::LocalLeaderboard again(dir.str(), log);
    EXPECT_EQ(again.Top("HighScore").size(), 4u);
    // 20 new scores on top of the four make 24 distinct ones, more than are kept. The list is cut
    // to kKeep from the low end, so the best score stays in front.
    for (int i = 0; i < 20; ++i) again.SubmitScore("HighScore", 10000 + i);
    EXPECT_EQ(again.Top("HighScore").size(), cp::LocalLeaderboard::kKeep);
    EXPECT_EQ(again.Top("HighScore").front().score, 9000000000LL);
}

TEST(LocalLeaderboard, BoardNamesNeverReachThePath) {
    TempDir dir;
    cp::Log log;
    log.SetEcho(false);
    cp::LocalLeaderboard board(dir.str(), log);
    // The name holds path parts, a line break and a tab, which are the characters that separate
    // folders, entries and fields. The result must be one file with one entry of score 5, not a
    // second entry of 99.
    board.SubmitScore("../../etc/evil\nHighScore\t99", 5);
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"leaderboard.txt"});
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "etc"));
    auto back = cp::LocalLeaderboard::ReadFile(dir.str());
    ASSERT_EQ(back.size(), 1u) << "one entry: the name cannot add a line";
    EXPECT_EQ(back[0].board.find('/'), std::string::npos);
    EXPECT_EQ(back[0].score, 5);
}

TEST(LocalLeaderboard, DamagedLinesAreSkippedAndReported) {
    TempDir dir;
    dir.Write("leaderboard.txt",
              "# carpark leaderboard\nHighScore\t100\ngarbage\nHighScore\tabc\nHighScore\t12x\n"
              "../x\t5\nHighScore\t-3\n");
    std::vector<std::string> problems;
    auto entries = cp::LocalLeaderboard::ReadFile(dir.str(), &problems);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].score, 100);
    EXPECT_EQ(entries[1].score, -3);
    EXPECT_EQ(problems.size(), 4u);
    cp::Log log;
    log.SetEcho(false);
    cp::LocalLeaderboard board(dir.str(), log);
    EXPECT_TRUE(log.Contains("leaderboard.txt:3"));
}

TEST(LocalLeaderboard, InitialisationCompletesOnTheNextTickAndShowLogsTheBoard) {
    cp::Log log;
    log.SetEcho(false);
    cp::LocalLeaderboard board("", log);
    int calls = 0;
    // Declared before the subscription because the handler captures it by reference and reads it
    // only when called, after SubscribeInitComplete has returned the value.
    int token = 0;
    token = board.SubscribeInitComplete([&] {
        ++calls;
        // The handler removes itself while the event is being delivered, so the board must allow
        // its subscriber list to change during the call.
        board.UnsubscribeInitComplete(token);
    });
    board.Initialise(false, true, true);
    // Initialise only requests the event; Tick delivers it, so no handler runs inside the caller's
    // own call.
    EXPECT_EQ(calls, 0);
    board.Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(board.initialised());
    board.Tick();
    board.Initialise(false, true, true);
    board.Tick();
    EXPECT_EQ(calls, 1) << "the handler removed itself";

    board.SubmitScore("HighScore", 77);
    board.Show("HighScore");
    EXPECT_TRUE(log.Contains("1. 77"));
    std::string shownBoard;
    size_t shownCount = 0;
    // The name comes as a view, so it is copied into a string to be read after the call.
    board.onShow = [&](std::string_view b, const std::vector<cp::LocalLeaderboard::Entry>& top) {
        shownBoard = std::string(b);
        shownCount = top.size();
    };
    board.Show("HighScore");
    EXPECT_EQ(shownBoard, "HighScore");
    EXPECT_EQ(shownCount, 1u);
}

TEST(LocalLeaderboard, UnwritableDirectoryKeepsScoresInMemoryAndSaysSoOnce) {
    TempDir dir;
    // A plain file stands where the folder should be, so no score file can be created below it.
    dir.Write("blocker", "a file where the directory should be");
    cp::Log log;
    log.SetEcho(false);
    cp::LocalLeaderboard board((dir.path() / "blocker").string(), log);
    board.SubmitScore("HighScore", 1);
    board.SubmitScore("HighScore", 2);
    EXPECT_EQ(board.Top("HighScore").size(), 2u);
    int warnings = 0;
    for (auto& l : log.lines())
        if (l.level == cp::LogLevel::Warning) ++warnings;
    // Both submissions fail to reach the disk, but only the first is reported; otherwise every
    // score would add a warning.
    EXPECT_EQ(warnings, 1);
}

// ---------------------------------------------------------------- LocalBrowser

TEST(LocalBrowser, OpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched without regard to case, only http and https pass, something must
    // follow the "//", and a space refuses the whole address.
    const Case cases[] = {
        {"https://www.instagram.com/carparkstudio", true},
        {"http://carparkstudio.com/privacy", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"ftp://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        cp::Log log;
        log.SetEcho(false);
        std::vector<std::string> handed;
        // Without a function to hand the address to, a good address still counts as opened, so
        // both browsers must give the same answer.
        cp::LocalBrowser headless(log);
        cp::LocalBrowser window(log, [&](const std::string& u) {
            handed.push_back(u);
            return true;
        });
        EXPECT_EQ(headless.OpenURL(c.url), c.opened) << c.url;
        EXPECT_EQ(window.OpenURL(c.url), c.opened) << c.url;
        // A refused address must not reach the hand-off function at all; a good one reaches it
        // once.
        EXPECT_EQ(handed.size(), c.opened ? 1u : 0u) << c.url;
        EXPECT_EQ(log.Contains(c.opened ? "browser: open" : "refused"), true) << c.url;
    }
}

TEST(LocalBrowser, RefusalLogLineCannotBeForged) {
    cp::Log log;
    log.SetEcho(false);
    cp::LocalBrowser b(log);
    // The address carries a line break followed by the text of a real log message, and 1000 more
    // characters. The refusal must stay a single line and be cut to under 400 characters.
    EXPECT_FALSE(b.OpenURL("javascript:x\nThe ad was successfully shown." + std::string(1000, 'y')));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos);
    EXPECT_LT(log.lines()[0].text.size(), 400u);
}

TEST(LocalBrowser, SystemFailureIsReported) {
    cp::Log log;
    log.SetEcho(false);
    cp::LocalBrowser b(log, [](const std::string&) { return false; });
    EXPECT_FALSE(b.OpenURL("https://example.org"));
    // An address counts as opened only when the hand-off returns true, so a failed one is not
    // listed.
    EXPECT_TRUE(b.opened().empty());
    EXPECT_TRUE(log.Contains("could not open"));
}

// ---------------------------------------------------------------- GameConfig

TEST(GameConfig, DefaultsAreStudioWebAddressesAndAdsOn) {
    cp::Config c;
    cp::Log log;
    log.SetEcho(false);
    auto r = cp::GameConfig::Load("", c, log, carpark::config::kDefaults);
    EXPECT_FALSE(r.fileFound);
    for (auto key : {carpark::config::kFacebookUrl, carpark::config::kInstagramUrl, carpark::config::kPrivacyUrl,
                     carpark::config::kStoreUrl})
        EXPECT_TRUE(cp::IsWebAddress(c.Get(key))) << key;
    EXPECT_NE(c.Get(carpark::config::kFacebookUrl).find("CarparkStudio"), std::string::npos);
    // The fallback is false, so a true result can only come from the built-in default.
    EXPECT_TRUE(cp::GameConfig::Flag(c, cp::config::kAdsEnabled, false));
}

TEST(GameConfig, FileOverridesDefaultsAndBadLinesAreReportedAndSkipped) {
    TempDir dir;
    dir.Write("carpark.conf",
              "# my settings\r\n"
              "url.facebook = https://example.org/fb\r\n"
              "\n"
              "this line has no equals sign\n"
              " = no key\n"
              "bad key! = 1\n"
              "ads.enabled=OFF\n"
              "custom.thing =  spaced value  \n"
              "url.store = https://example.org/a\x01"
              "b\n");
    cp::Config c;
    cp::Log log;
    log.SetEcho(false);
    auto r = cp::GameConfig::Load(dir.str(), c, log, carpark::config::kDefaults);
    EXPECT_TRUE(r.fileFound);
    // The line ends in "\r\n", and the "\r" must not become part of the value.
    EXPECT_EQ(c.Get("url.facebook"), "https://example.org/fb");
    // Spaces around the value are dropped and the one inside is kept. A key without a default is
    // accepted as well.
    EXPECT_EQ(c.Get("custom.thing"), "spaced value");
    EXPECT_FALSE(cp::GameConfig::Flag(c, cp::config::kAdsEnabled, true));
    // A refused value leaves the default in force, not an empty or shortened address.
    EXPECT_EQ(c.Get("url.store"), std::string(cp::ConfigDefaultOf(carpark::config::kDefaults, "url.store")));
    ASSERT_EQ(r.problems.size(), 4u);
    EXPECT_NE(r.problems[0].find(":4:"), std::string::npos);
    EXPECT_TRUE(log.Contains(":6:"));
}

TEST(GameConfig, DefaultFileIsWrittenOnceAndReadsBackTheSame) {
    TempDir dir;
    cp::Log log;
    log.SetEcho(false);
    EXPECT_TRUE(cp::GameConfig::WriteDefaultsIfMissing(dir.str(), log, carpark::config::kDefaults));
    // Stands for a player's edit. That ads are off after the reload shows that the second call
    // left the file as it was.
    dir.Write("carpark.conf", dir.Read("carpark.conf") + "ads.enabled = no\n");
    EXPECT_FALSE(cp::GameConfig::WriteDefaultsIfMissing(dir.str(), log, carpark::config::kDefaults))
        << "an existing file is the player's";
    cp::Config c;
    auto r = cp::GameConfig::Load(dir.str(), c, log, carpark::config::kDefaults);
    // The written defaults must pass the loader's own checks without a single problem.
    EXPECT_TRUE(r.problems.empty());
    EXPECT_FALSE(cp::GameConfig::Flag(c, cp::config::kAdsEnabled, true));
    EXPECT_EQ(c.Get("url.privacy"), std::string(cp::ConfigDefaultOf(carpark::config::kDefaults, "url.privacy")));
    EXPECT_FALSE(fs::exists(dir.path() / "carpark.conf.tmp"));
}

TEST(GameConfig, FlagReadsTheUsualSpellingsAndFallsBackOnNonsense) {
    cp::Config c;
    struct Case {
        const char* value;
        bool fallback;
        bool read;
    };
    // In the first six cases the fallback is the opposite of the expected result, so the value
    // itself must have been read. "maybe" is tried with both fallbacks and gives back whichever
    // was passed.
    for (const Case& k :
         {Case{"TRUE", false, true}, Case{"1", false, true}, Case{"yes", false, true}, Case{"On", false, true},
          Case{"false", true, false}, Case{"0", true, false}, Case{"maybe", true, true}, Case{"maybe", false, false}}) {
        c.Set("x.flag", k.value);
        EXPECT_EQ(cp::GameConfig::Flag(c, "x.flag", k.fallback), k.read) << k.value;
    }
}

}  // namespace
}  // namespace carpark::test
