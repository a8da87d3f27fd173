// The menu's leaderboard panel: the online board read off the game thread, the player's rank,
// "offline" and the local board when the service cannot be reached, the local board without one.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "MenuFixture.h"
#include "menu/LeaderboardPanel.h"
#include "platform/services/LocalLeaderboard.h"
#include "platform/services/OnlineLeaderboard.h"
#include "platform/services/ScoreQueue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "support/TempDir.h"

namespace carpark::test {
namespace {

using namespace std::chrono_literals;
using Source = cp::BoardView::Source;

const std::string kMe(32, 'a');

/// The online board as a test sets it; each read waits at the gate until the test opens it.
struct FakeBoard {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = true;
    bool reachable = true;
    cp::OnlineBoard answer;
    int reads = 0;
    std::thread::id readOn;
    void SetOpen(bool o) {
        {
            std::lock_guard lock(mutex);
            open = o;
        }
        opened.notify_all();
    }
};

class FakeReader final : public cp::ScoreSender {
public:
    explicit FakeReader(FakeBoard& b) : b_(b) {}
    cp::SendOutcome Submit(std::string_view, int64_t, std::string_view, std::string_view, std::string_view) override {
        return {};
    }
    bool Fetch(std::string_view, int, std::string_view player, cp::OnlineBoard& out, std::string& error) override {
        std::unique_lock lock(b_.mutex);
        b_.opened.wait(lock, [&] { return b_.open; });
        ++b_.reads;
        b_.readOn = std::this_thread::get_id();
        if (!b_.reachable) {
            error = "connection refused";
            return false;
        }
        out = b_.answer;
        // As the service does: the neighbours only of a player it knows.
        if (player != kMe) out.around.clear();
        return true;
    }

private:
    FakeBoard& b_;
};

cp::OnlineBoard SomeBoard() {
    cp::OnlineBoard b;
    b.top = {{1, "x1", "ANNA", 900}, {2, kMe, "ME", 640}, {3, "x3", "bad\nname\xc3\xa9", 10}};
    b.around = {{1, "x1", "ANNA", 900}, {2, kMe, "ME", 640}, {3, "x3", "B", 10}};
    return b;
}

/// An online leaderboard whose player already has a token, reading from `board`.
std::unique_ptr<cp::OnlineLeaderboard> MakeOnline(const TempDir& dir, cp::Log& log, FakeBoard& board) {
    cp::ScoreQueueState q;
    q.claim = std::string(64, 'c');
    q.token = kMe + "." + std::string(64, 'b');
    EXPECT_TRUE(cp::ScoreQueue::Save(dir.str(), q));
    return std::make_unique<cp::OnlineLeaderboard>(dir.str(), log, std::make_unique<cp::NullScoreSender>(), "ME",
                                                   cp::UploaderOptions{}, std::make_unique<FakeReader>(board));
}

/// Ticks until the board is read (the read runs on its own thread).
void WaitForAnswer(cp::Leaderboard& l, const std::function<void()>& tick = {}) {
    for (int i = 0; i < 5000 && l.View("HighScore").source == Source::Loading; ++i) {
        if (tick) tick();
        else l.Tick();
        std::this_thread::sleep_for(1ms);
    }
}

TEST(OnlineBoardView, ReadsOffTheGameThreadThenShowsTheTopAndThePlayersRank) {
    TempDir dir("carpark-board");
    cp::Log log;
    log.SetEcho(false);
    FakeBoard fake;
    fake.answer = SomeBoard();
    fake.SetOpen(false);
    auto online = MakeOnline(dir, log, fake);

    online->Refresh("HighScore");  // returns with the read held at the gate
    EXPECT_EQ(online->View("HighScore").source, Source::Loading);
    EXPECT_TRUE(online->View("HighScore").top.empty());
    online->Refresh("HighScore");  // one read at a time
    fake.SetOpen(true);
    WaitForAnswer(*online);

    cp::BoardView v = online->View("HighScore");
    ASSERT_EQ(v.source, Source::Online);
    EXPECT_EQ(fake.reads, 1);
    EXPECT_NE(fake.readOn, std::this_thread::get_id());
    ASSERT_EQ(v.top.size(), 3u);
    EXPECT_EQ(v.top[0].name, "ANNA");
    EXPECT_FALSE(v.top[0].mine);
    EXPECT_TRUE(v.top[1].mine);
    EXPECT_EQ(v.top[2].name, "bad?name??");  // what the font cannot draw
    ASSERT_TRUE(v.mine.has_value());
    EXPECT_EQ(v.mine->rank, 2);
    EXPECT_EQ(v.mine->score, 640);
    EXPECT_EQ(online->View("OtherBoard").source, Source::Loading);  // never asked for
}

TEST(OnlineBoardView, UnreachableSaysOfflineWithTheLocalBoardUntilAReadSucceeds) {
    TempDir dir("carpark-board");
    cp::Log log;
    log.SetEcho(false);
    FakeBoard fake;
    fake.answer = SomeBoard();
    fake.reachable = false;
    auto online = MakeOnline(dir, log, fake);
    online->SubmitScore("HighScore", 120);
    online->SubmitScore("HighScore", 300);

    online->Refresh("HighScore");
    WaitForAnswer(*online);
    cp::BoardView v = online->View("HighScore");
    ASSERT_EQ(v.source, Source::Offline);
    ASSERT_EQ(v.top.size(), 2u);
    EXPECT_EQ(v.top[0].score, 300);
    EXPECT_EQ(v.top[1].rank, 2);
    EXPECT_FALSE(v.mine.has_value());
    EXPECT_TRUE(log.Contains("online board cannot be read (connection refused)"));

    fake.reachable = true;
    online->Refresh("HighScore");
    WaitForAnswer(*online);
    EXPECT_EQ(online->View("HighScore").source, Source::Online);
}

struct PanelMenu : MenuFixture {
    PanelMenu() {
        engine.screen().width = 2400;  // a phone, for what a finger reaches
        engine.screen().height = 1080;
    }
    cp::Canvas& Panel() { return *Obj("LeaderboardCanvas").GetComponent<cp::Canvas>(); }
    std::string Line(int row, const char* part) { return TextOf("LeaderboardRow" + std::to_string(row) + part).text; }
    /// What a finger on the button would reach ("" when nothing there answers).
    std::string TapReaches(const std::string& name) {
        cp::GameObject* t = scene().System<cp::UiSystem>().TapTarget(Obj(name));
        return t ? t->name() : "";
    }
};

struct LeaderboardPanelTest : ::testing::Test, PanelMenu {};

TEST_F(LeaderboardPanelTest, TheButtonOpensTheOnlineBoardOverTheMenuAndCloseShutsIt) {
    TempDir dir("carpark-board");
    FakeBoard fake;
    fake.answer = SomeBoard();
    engine.SetLeaderboard(MakeOnline(dir, engine.log(), fake));
    Open();
    EXPECT_FALSE(Panel().enabled());
    fake.SetOpen(false);
    ASSERT_TRUE(Press("LeaderboardButton"));
    Frames(2);
    EXPECT_TRUE(Panel().enabled());
    EXPECT_EQ(TextOf("LeaderboardStatus").text, "READING THE ONLINE BOARD...");
    EXPECT_EQ(Line(1, "Name"), "");  // not "no scores" while it is being read
    // The dim takes the touches: nothing under it answers, the top bar included.
    EXPECT_EQ(TapReaches("PlayButton"), "");
    EXPECT_EQ(TapReaches("FreeCoinsButton"), "");

    fake.SetOpen(true);
    WaitForAnswer(engine.leaderboard(), [this] { Frames(1); });
    Frames(1);
    EXPECT_EQ(TextOf("LeaderboardStatus").text, "ONLINE: THE BEST DRIVERS");
    EXPECT_EQ(Line(1, "Name"), "1.  ANNA");
    EXPECT_EQ(Line(1, "Score"), "900 XP");
    EXPECT_EQ(Line(2, "Name"), "2.  ME");
    EXPECT_NE(TextOf("LeaderboardRow2Name").color, TextOf("LeaderboardRow1Name").color);  // the player's line stands out
    EXPECT_EQ(Line(4, "Name"), "");
    EXPECT_EQ(TextOf("LeaderboardMine").text, "YOUR RANK: 2  (640 XP)");

    EXPECT_EQ(TapReaches("LeaderboardCloseButton"), "LeaderboardCloseButton");
    ASSERT_TRUE(Press("LeaderboardCloseButton"));
    Frames(1);
    EXPECT_FALSE(Panel().enabled());
    EXPECT_EQ(TapReaches("PlayButton"), "PlayButton");
    ASSERT_TRUE(Press("LeaderboardButton"));  // each opening reads the board again
    WaitForAnswer(engine.leaderboard(), [this] { Frames(1); });
    EXPECT_EQ(fake.reads, 2);
}

TEST(LeaderboardPanel, OfflineAndLocalBoardsShowTheScoresOnThisDevice) {
    struct Case {
        const char* what;
        bool online, reachable;
        const char* status;
    };
    for (const Case& c : {Case{"no online board", false, false, "YOUR BEST SCORES ON THIS DEVICE"},
                          Case{"unreachable", true, false, "OFFLINE: YOUR BEST SCORES ON THIS DEVICE"}}) {
        SCOPED_TRACE(c.what);
        TempDir dir("carpark-board");
        FakeBoard fake;
        PanelMenu m;
        auto& engine = m.engine;
        fake.reachable = c.reachable;
        if (c.online) engine.SetLeaderboard(MakeOnline(dir, engine.log(), fake));
        else engine.SetLeaderboard(std::make_unique<cp::LocalLeaderboard>(dir.str(), engine.log()));
        m.prefs().SetInt(keys::TotalXP, 450);
        m.Open();  // the menu submits the player's total
        ASSERT_TRUE(m.Press("LeaderboardButton"));
        WaitForAnswer(engine.leaderboard(), [&m] { m.Frames(1); });
        m.Frames(1);
        EXPECT_EQ(m.TextOf("LeaderboardStatus").text, c.status);
        EXPECT_EQ(m.Line(1, "Name"), "1.  YOU");
        EXPECT_EQ(m.Line(1, "Score"), "450 XP");
        EXPECT_EQ(m.Line(2, "Name"), "");
        EXPECT_EQ(m.TextOf("LeaderboardMine").text, "");
        EXPECT_EQ(m.Shown("LeaderboardRetryButton"), c.online);  // nothing to try again without a service
        if (!c.online) continue;

        fake.reachable = true;  // the network is back
        ASSERT_TRUE(m.Press("LeaderboardRetryButton"));
        WaitForAnswer(engine.leaderboard(), [&m] { m.Frames(1); });
        m.Frames(1);
        EXPECT_EQ(m.TextOf("LeaderboardStatus").text, "ONLINE: THE BEST DRIVERS");
        EXPECT_FALSE(m.Shown("LeaderboardRetryButton"));
    }
}

}  // namespace
}  // namespace carpark::test
