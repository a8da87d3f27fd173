// An hour of play on the game's own engine and store, driven by a seeded random player through
// the menu, the garage and the levels: nothing crashes, no transform or body goes non-finite,
// memory stays flat, and the store stays consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "monkey/Monkey.h"
#include "play/Replay.h"
#include "scenes/SceneList.h"

namespace carpark {
namespace {

using namespace monkey;

constexpr long kHour = 216000;  // frames of 1/60 s

TEST(Soak, AnHourOfRandomPlayStaysFiniteFlatAndConsistent) {
    DataDir dir;
    auto e = GameOn(dir.path(), 7);
    // A player well into the game: every stage open and coins for a car or two (the monkey test
    // plays from a fresh store).
    e->prefs().SetInt(keys::TotalXP, 20000);
    e->prefs().SetInt(keys::Coins, 6000);
    // Every kind of scene once before the hour, so the memory measured from the first minutes on
    // is the game's steady state, whichever scenes the walk happens to reach and when.
    for (auto [level, joyride] :
         {std::pair{0, 0}, std::pair{9, 0}, std::pair{10, 0}, std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 1}}) {
        e->prefs().SetInt(keys::Level, level);
        e->prefs().SetInt(keys::Joyride, joyride);
        e->scenes().LoadScene(joyride ? SceneOfJoyride(level) : SceneOfLevel(level));
        for (int i = 0; i < 120; ++i) e->Frame(kFrame);
    }
    // A replay holds two loads of a level at once (the finished one waits aside): the city's, the
    // largest, watched once.
    e->prefs().SetInt(keys::Level, 10);
    e->prefs().SetInt(keys::Joyride, 0);
    e->scenes().LoadScene(SceneOfLevel(10));
    for (int i = 0; i < 120; ++i) e->Frame(kFrame);
    e->prefs().SetInt(keys::Lost, 1);
    for (int i = 0; i < 3; ++i) e->Frame(kFrame);
    ASSERT_TRUE(Replays::Of(*e).Watch());
    for (int i = 0; i < 1000 && Replays::Of(*e).playing(); ++i) e->Frame(kFrame);
    ASSERT_FALSE(Replays::Of(*e).playing());
    e->prefs().SetInt(keys::Level, 0);
    e->prefs().SetInt(keys::Joyride, 0);
    e->scenes().LoadScene(kMenuScene);
    e->Frame(kFrame);
    Player player(20260101);
    const auto wallStart = std::chrono::steady_clock::now();

    std::map<int, long> framesIn, frozenIn;  // build index -> frames played there (frozen)
    std::map<int, float> topSpeed;           // build index -> fastest body seen, m/s
    std::set<std::string> states;
    Memory atStart{}, atTenMinutes{};
    long nextAct = 0, lastAct = -100, sceneSince = 0;
    int lastScene = -1, switches = 0;
    for (long f = 0; f < kHour; ++f) {
        if (f == kHour / 60) atStart = ReadMemory();  // after the first minute: every scene kind warmed up
        if (f == kHour / 6) atTenMinutes = ReadMemory();
        if (f == nextAct) {
            player.Act(*e);
            if (player.Chance(0.5)) player.Steer(*e);
            lastAct = f;
            // Mostly quick taps, now and then a long hold of a pedal while the car moves.
            nextAct = f + (player.Chance(0.2) ? player.Uniform(60, 600) : player.Uniform(5, 40));
        }
        e->Frame(kFrame);
        cp::Scene* s = e->activeScene();
        ASSERT_NE(s, nullptr) << "frame " << f;
        if (s->buildIndex() != lastScene) {
            lastScene = s->buildIndex();
            sceneSince = f;
            ++switches;
            player.ReleaseAll(*e);
        }
        ++framesIn[lastScene];
        if (e->time().timeScale == 0) ++frozenIn[lastScene];
        if (f % 10 == 0)
            for (auto* rb : s->FindObjectsOfType<cp::Rigidbody>()) {
                const cp::Vec3 v = rb->velocity();
                topSpeed[lastScene] = std::max(topSpeed[lastScene], std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
            }
        if (f % 30 == 0) states.insert(StateOf(*e));

        if (lastScene == 0 && f - lastAct >= 3 && f - sceneSince >= 3 && e->time().timeScale > 0) {
            ASSERT_GE(e->prefs().GetInt(keys::Coins), 0) << "frame " << f << ": the coin display left coins negative";
        }
        if (f % 120 == 0) {
            const std::string bad = FirstNonFinite(*s);
            ASSERT_EQ(bad, "") << "frame " << f << " in scene " << lastScene;
            ASSERT_EQ(FirstMistypedKey(e->prefs()), "") << "frame " << f;
        }
    }
    const Memory atEnd = ReadMemory();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    e->Shutdown();

    std::printf("soak: %.2f h simulated in %.1f s wall; %ld presses; %d scene switches; %zu states\n", kHour / 60.0 / 3600.0,
                wall, player.presses, switches, states.size());
    std::printf("soak: peak RSS %ld kB after 1 min, %ld kB after 10 min, %ld kB at the end (RSS %ld kB)\n", atStart.peakKb,
                atTenMinutes.peakKb, atEnd.peakKb, atEnd.rssKb);
    for (auto [scene, frames] : framesIn)
        std::printf("soak: scene %d: %ld frames, %ld frozen, top speed %.1f m/s\n", scene, frames, frozenIn[scene],
                    topSpeed[scene]);

    // The player got from the menu into career levels in the hour, through the menu's buttons.
    EXPECT_GT(framesIn[kMenuScene], 0);
    EXPECT_TRUE(framesIn.count(kCarParkScene) || framesIn.count(kLotScene) || framesIn.count(kCityScene));
    // Flat: the last fifty minutes add what the store's page cache and the allocator settle into,
    // 0.7 to 0.9 MB of peak as measured; one small allocation leaked a frame (3 MB and more over
    // those minutes) goes well past the bound. (The address checker holds freed memory back on
    // purpose, so there the figure means nothing.)
#if defined(__SANITIZE_ADDRESS__)
    std::printf("soak: built with the address checker: memory growth not judged\n");
#else
    EXPECT_LT(atEnd.peakKb - atTenMinutes.peakKb, 2 * 1024) << "memory grew over the hour";
#endif

    // The store on disk after the hour opens and holds the same typed values.
    cp::Log log;
    log.SetEcho(false);
    auto reopened = OpenGameStore(dir.path().string(), log);
    ASSERT_TRUE(reopened.durable);
    EXPECT_EQ(FirstMistypedKey(*reopened.prefs), "");
    EXPECT_GE(reopened.prefs->GetInt(keys::Coins), 0);
}

}  // namespace
}  // namespace carpark
