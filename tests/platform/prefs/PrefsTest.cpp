// The store in memory and its hand-over to the writer thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/Keys.h"
#include "platform/engine/Log.h"
#include "platform/prefs/FakeBackend.h"
#include "platform/prefs/Prefs.h"

namespace {

namespace keys = carpark::keys;
using cp::PrefType;
using cp::PrefValue;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

struct StoreWithFake : ::testing::Test {
    FakeBackend::State state;
    cp::Log log;
    std::unique_ptr<cp::Prefs> prefs;
    void SetUp() override {
        log.SetEcho(false);
        Open();
    }
    void Open() {
        prefs = std::make_unique<cp::Prefs>(keys::kRegistry);
        // Failed rows go again only with the next hand-over: the commits below are counted.
        prefs->Attach(std::make_unique<FakeBackend>(state), &log, std::chrono::hours(1));
    }
    std::vector<cp::PrefRows> Commits() {
        std::lock_guard l(state.m);
        return state.commits;
    }
    void Gate(bool open) {
        {
            std::lock_guard l(state.m);
            state.gateOpen = open;
        }
        state.cv.notify_all();
    }
};

TEST_F(StoreWithFake, HandsOverOnlyOnTheScheduleAndOnlyWhatChanged) {
    cp::Prefs& p = *prefs;
    p.SetInt(keys::Coins, 120);
    p.SetFloat(keys::Health, 80.0f);
    p.SetInt(keys::Coins, 150);  // the later value of a frame is the one written
    EXPECT_EQ(p.dirtyCount(), 2u);

    p.Tick(0.2);
    p.Tick(0.49);
    EXPECT_EQ(p.dirtyCount(), 2u);
    p.Tick(0.5);
    EXPECT_EQ(p.dirtyCount(), 0u);
    p.FlushAndWait();
    auto commits = Commits();
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_THAT(Keyed(commits[0]), ElementsAre(Pair("Coins", "150"), Pair("Health", "80.000000")));

    // Writing the value a key already holds is no change.
    p.SetInt(keys::Coins, 150);
    p.SetFloat(keys::Health, 80.0f);
    EXPECT_EQ(p.dirtyCount(), 0u);

    p.SetInt(keys::Tleft, 99);
    p.Tick(0.9);
    EXPECT_EQ(p.dirtyCount(), 1u);
    p.Tick(1.0);
    EXPECT_EQ(p.dirtyCount(), 0u);
    p.SetInt(keys::Tleft, 98);
    p.Tick(1.4);
    EXPECT_EQ(p.dirtyCount(), 1u);
    p.Tick(1.5);
    EXPECT_EQ(p.dirtyCount(), 0u);
    p.FlushAndWait();
    commits = Commits();
    ASSERT_GE(commits.size(), 2u);
    EXPECT_THAT(Keyed(commits.back()), ElementsAre(Pair("Tleft", "98")));
}

TEST_F(StoreWithFake, WritesOfOneFrameLandInOneCommitEvenWhileTheWriterIsSlow) {
    cp::Prefs& p = *prefs;
    Gate(false);
    // Frame 1 buys the car at carousel index 4: coins taken, buy key set.
    p.SetInt(keys::Coins, 4000);
    p.SetInt(keys::CBuy[3], 1);
    p.Tick(0.5);
    {
        std::unique_lock l(state.m);
        state.cv.wait(l, [&] { return state.inCommit == 1; });
    }
    // The commit is stuck; the game thread carries on: reads, writes and hand-overs return at once.
    p.SetInt(keys::Coins, 2500);
    p.SetInt(keys::CBuy[4], 1);
    EXPECT_EQ(p.GetInt(keys::Coins), 2500);
    EXPECT_EQ(p.GetInt(keys::CBuy[3]), 1);
    p.Tick(1.0);
    p.SetInt(keys::Tleft, 10);
    p.Tick(1.5);
    EXPECT_EQ(Commits().size(), 0u);
    Gate(true);
    p.FlushAndWait();

    auto commits = Commits();
    ASSERT_GE(commits.size(), 2u);
    EXPECT_THAT(Keyed(commits[0]), ElementsAre(Pair("C5buy", "1"), Pair("Coins", "4000")));
    // Batches queued behind a slow commit may travel together, never apart; the later value wins.
    bool sawSecondBuy = false;
    for (size_t i = 1; i < commits.size(); ++i) {
        auto k = Keyed(commits[i]);
        if (k.count("C6buy")) {
            sawSecondBuy = true;
            EXPECT_EQ(k["Coins"], "2500");
        }
        EXPECT_EQ(k.count("Coins"), k.count("C6buy"));
    }
    EXPECT_TRUE(sawSecondBuy);
}

TEST_F(StoreWithFake, AFailedCommitIsRetriedWithTheNextAndReportedOnce) {
    cp::Prefs& p = *prefs;
    state.failNext = 2;
    p.SetInt(keys::CBuy[0], 1);
    p.FlushAndWait();
    EXPECT_FALSE(p.durable());
    p.SetInt(keys::Coins, 10);
    p.FlushAndWait();
    EXPECT_FALSE(p.durable());
    p.SetInt(keys::Level, 3);
    p.FlushAndWait();
    EXPECT_TRUE(p.durable());

    auto commits = Commits();
    ASSERT_EQ(commits.size(), 3u);
    EXPECT_THAT(Keyed(commits[2]), ElementsAre(Pair("C2buy", "1"), Pair("Coins", "10"), Pair("Level", "3")));
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, cp::LogLevel::Error);
    EXPECT_THAT(lines[0].text, ::testing::HasSubstr("could not be written"));
    EXPECT_EQ(lines[1].level, cp::LogLevel::Info);

    // Reopening from what the backend holds gives every value back.
    prefs.reset();
    Open();
    EXPECT_EQ(prefs->GetInt(keys::CBuy[0]), 1);
    EXPECT_EQ(prefs->GetInt(keys::Coins), 10);
    EXPECT_EQ(prefs->GetInt(keys::Level), 3);
}

TEST_F(StoreWithFake, RowsFailingUntilQuitGetOneLastTryAtQuit) {
    state.failNext = 1;
    prefs->SetInt(keys::Coins, 77);
    prefs->FlushAndWait();
    EXPECT_FALSE(prefs->durable());
    prefs.reset();  // quit with nothing new written
    auto commits = Commits();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_THAT(Keyed(commits[1]), ElementsAre(Pair("Coins", "77")));
}

TEST_F(StoreWithFake, ABackendThatQueuesItsCommitsIsCalledOnTheGameThreadWithTheSameRetries) {
    prefs.reset();
    state.queues = true;
    Open();
    cp::Prefs& p = *prefs;
    state.failNext = 1;
    p.SetInt(keys::Coins, 4000);
    p.SetInt(keys::CBuy[3], 1);
    p.Tick(0.5);
    // Committed within the hand-over itself, not later by another thread.
    ASSERT_EQ(Commits().size(), 1u);
    EXPECT_FALSE(p.durable());
    p.SetInt(keys::Tleft, 10);
    p.Tick(1.0);
    auto commits = Commits();
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_THAT(Keyed(commits[1]), ElementsAre(Pair("C5buy", "1"), Pair("Coins", "4000"), Pair("Tleft", "10")));
    EXPECT_TRUE(p.durable());
    for (auto id : state.commitThreads) EXPECT_EQ(id, std::this_thread::get_id());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_THAT(log.lines()[0].text, ::testing::HasSubstr("could not be written"));

    // A failure left at quit gets its last try then, on this thread too.
    state.failNext = 1;
    p.SetInt(keys::Coins, 3000);
    p.FlushAndWait();
    prefs.reset();
    commits = Commits();
    ASSERT_EQ(commits.size(), 4u);
    EXPECT_THAT(Keyed(commits[3]), ElementsAre(Pair("Coins", "3000")));
    EXPECT_EQ(state.commitThreads.back(), std::this_thread::get_id());
}

TEST_F(StoreWithFake, LoadedRowsOfTheWrongTypeAreIgnoredAndEarlierWritesWin) {
    prefs.reset();
    state.stored = {
        {"Coins", PrefValue{PrefType::Float, 0, 12.5f, {}}},  // registered as int
        {"Health", PrefValue{PrefType::Int, 7, 0.0f, {}}},    // registered as float
        {"CustomPlate", PrefValue{PrefType::Text, 0, 0.0f, "AB 123"}},
        {"Level", PrefValue{PrefType::Int, 4, 0.0f, {}}},
        {"Tleft", PrefValue{PrefType::Int, 50, 0.0f, {}}},
        {"OldKey", PrefValue{PrefType::Int, 9, 0.0f, {}}},
    };
    prefs = std::make_unique<cp::Prefs>(keys::kRegistry);
    prefs->SetInt(keys::Tleft, 20);
    prefs->Attach(std::make_unique<FakeBackend>(state), &log);
    cp::Prefs& p = *prefs;
    EXPECT_FALSE(p.HasKey("Coins"));
    EXPECT_EQ(p.GetInt(keys::Coins), 0);
    EXPECT_FALSE(p.HasKey("Health"));
    EXPECT_EQ(p.GetFloat(keys::Health), 0.0f);
    EXPECT_EQ(p.GetString(keys::CustomPlate), "AB 123");
    EXPECT_EQ(p.GetInt(keys::Level), 4);
    EXPECT_EQ(p.GetInt(keys::Tleft), 20);
    EXPECT_EQ(p.GetInt("OldKey"), 9);
    EXPECT_THAT(p.UnregisteredNames(), ElementsAre("OldKey"));
}

TEST_F(StoreWithFake, ASandboxHandsOverWhatCameBeforeItAndTakesBackEverythingWrittenInIt) {
    cp::Prefs& p = *prefs;
    p.SetInt(keys::Coins, 500);
    p.SetString("Plate", "AB 123");
    p.BeginSandbox();
    p.FlushAndWait();
    ASSERT_EQ(Commits().size(), 1u) << "the write made before the sandbox goes out as it begins";
    const auto start = p.TakeSnapshot();
    p.SetInt(keys::Coins, 900);
    p.SetFloat(keys::Health, 12.0f);
    p.SetInt("NotAKey", 7);
    p.Restore(*start);
    EXPECT_EQ(p.GetInt(keys::Coins), 500) << "a snapshot puts its values back";
    EXPECT_FALSE(p.HasKey("NotAKey")) << "and drops a name it did not know";
    p.SetInt(keys::Coins, 1000);
    p.SetInt(keys::Coins, 1001);
    p.Tick(10.0);
    p.Flush();
    p.EndSandbox();
    EXPECT_EQ(p.GetInt(keys::Coins), 500);
    EXPECT_EQ(p.GetFloat(keys::Health), 0.0f);
    EXPECT_EQ(p.GetString("Plate"), "AB 123");
    EXPECT_EQ(p.dirtyCount(), 0u);
    p.FlushAndWait();
    EXPECT_EQ(Commits().size(), 1u) << "nothing written in the sandbox reaches the disk";
    p.SetInt(keys::Coins, 40);
    p.FlushAndWait();
    EXPECT_EQ(Commits().size(), 2u) << "after it, writes go out again";
}

TEST(PrefsByName, KnowsTheRegistryTypeAndRefusesAnotherOne) {
    cp::Prefs p(keys::kRegistry);
    EXPECT_FALSE(p.Lookup("coins").has_value());  // names are case-sensitive
    EXPECT_FALSE(p.Lookup("Fuelammount14").has_value());
    ASSERT_TRUE(p.Lookup("Health").has_value());
    EXPECT_EQ(p.Lookup("Health")->type, PrefType::Float);
    EXPECT_EQ(p.Lookup("CustomPlate")->type, PrefType::Text);

    struct Case {
        const char* key;
        PrefType type;
    };
    for (Case c : {Case{"Health", PrefType::Float}, Case{"Coins", PrefType::Int}, Case{"CustomPlate", PrefType::Text}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(p.SetInt(c.key, 5), c.type == PrefType::Int);
        EXPECT_EQ(p.SetFloat(c.key, 5.5f), c.type == PrefType::Float);
        EXPECT_EQ(p.SetString(c.key, "five"), c.type == PrefType::Text);
        auto v = p.Get(c.key);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->type, c.type);
        // Only the write of the key's own type took effect; reads of another type give the default.
        EXPECT_EQ(p.GetInt(c.key, -1), c.type == PrefType::Int ? 5 : -1);
        EXPECT_EQ(p.GetFloat(c.key, -1.0f), c.type == PrefType::Float ? 5.5f : -1.0f);
        EXPECT_EQ(p.GetString(c.key), c.type == PrefType::Text ? "five" : "");
    }
    EXPECT_EQ(p.dirtyCount(), 3u);

    // An unknown name is kept with the type it was written with.
    EXPECT_TRUE(p.SetFloat("Custom", 2.0f));
    EXPECT_EQ(p.Get("Custom")->type, PrefType::Float);
    EXPECT_EQ(p.GetInt("Custom", 3), 3);
    EXPECT_TRUE(p.SetInt("Custom", 4));
    EXPECT_EQ(p.GetInt("Custom"), 4);
}

TEST(PrefsWithoutRegistry, TypedKeysStillReadAndWrite) {
    // An engine's default store knows no registry; typed keys must not index past its slots.
    cp::Prefs p;
    EXPECT_EQ(p.GetInt(keys::Coins), 0);
    EXPECT_EQ(p.GetInt(keys::Parkleft, 1), 1);
    EXPECT_EQ(p.GetString(keys::CustomPlate), "");
    p.SetInt(keys::Coins, 30);
    p.SetFloat(keys::Health, 55.0f);
    p.SetString(keys::CustomPlate, "XY");
    EXPECT_EQ(p.GetInt(keys::Coins), 30);
    EXPECT_EQ(p.GetInt("Coins"), 30);
    EXPECT_EQ(p.GetFloat(keys::Health), 55.0f);
    EXPECT_EQ(p.GetString(keys::CustomPlate), "XY");
    EXPECT_EQ(p.GetInt(keys::Parkleft, 1), 1);
    p.Flush();
    EXPECT_EQ(p.dirtyCount(), 0u);
}

// Play time changes every frame; on its own it is committed every five seconds, and at every
// scene change and quit, not on the half-second schedule of the rest.
TEST_F(StoreWithFake, AKeyWrittenEveryFrameIsHandedOverEveryFiveSecondsAndAtFlush) {
    cp::Prefs& p = *prefs;
    p.SetSlow("Ingametime");
    std::vector<int> handedOver;  // frames after which nothing was left to hand over
    size_t withCoins = 0;
    for (int f = 1; f <= 12 * 60; ++f) {
        p.SetFloat(keys::Ingametime, static_cast<float>(f) / 60.0f);
        if (f == 90) p.SetInt(keys::Coins, 5);  // another key goes on the usual schedule, alone
        p.Tick(f / 60.0);
        if (p.dirtyCount() == 0) handedOver.push_back(f);
        if (f == 90) withCoins = p.dirtyCount();
    }
    EXPECT_THAT(handedOver, ElementsAre(300, 600));
    EXPECT_EQ(withCoins, 1u) << "Coins went at 1.5 s, the play time stayed";
    p.Flush();  // a scene change or quit takes it whenever it is
    EXPECT_EQ(p.dirtyCount(), 0u);
    p.FlushAndWait();
    std::lock_guard l(state.m);
    EXPECT_THAT(Keyed(state.stored), ::testing::Contains(Pair("Ingametime", "12.000000")));
}

// A failing disk that comes back: the held rows go in without the game writing again, and the
// store says why it was failing meanwhile.
TEST(StoreRetry, HeldRowsGoAgainOnTheirOwn) {
    FakeBackend::State state;
    cp::Log log;
    log.SetEcho(false);
    cp::Prefs p(keys::kRegistry);
    p.Attach(std::make_unique<FakeBackend>(state), &log, std::chrono::milliseconds(10));
    EXPECT_TRUE(p.saveProblem().empty());
    state.failNext = 3;
    p.SetInt(keys::Coins, 40);
    p.FlushAndWait();
    EXPECT_EQ(p.saveProblem(), "the save file can't be written");
    for (int i = 0; i < 2000 && !p.durable(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(p.durable());
    EXPECT_TRUE(p.saveProblem().empty());
    std::lock_guard l(state.m);
    ASSERT_EQ(state.commits.size(), 4u);
    EXPECT_THAT(Keyed(state.commits[3]), ElementsAre(Pair("Coins", "40")));
}

TEST_F(StoreWithFake, AClockThatStartsAgainDoesNotStallTheSchedule) {
    prefs->Tick(100.0);
    prefs->SetInt(keys::Coins, 1);
    prefs->Tick(0.1);  // the store now follows a new engine's clock
    prefs->Tick(0.7);
    EXPECT_EQ(prefs->dirtyCount(), 0u);
    prefs->FlushAndWait();
    ASSERT_EQ(Commits().size(), 1u);
}

}  // namespace
