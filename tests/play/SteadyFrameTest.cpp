// The per-frame and per-step hooks re-apply visibility and read-outs from the store every time;
// when nothing changed they must not allocate (no strings built, nothing looked up by name).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "CarParkFixture.h"
#include "play/BigCityLevels.h"
#include "play/LevelFailed.h"
#include "play/LevelPassed.h"
#include "play/ParkingTimes.h"
#include "play/PlayedGameTime.h"
#include "play/Timer.h"

#include "support/CountingAllocator.h"

namespace carpark::test {
namespace {

// Returns how far the t_allocations counter moves while f runs. The callable is taken by reference
// as a template argument, not wrapped in a std::function, so the measuring itself adds nothing to
// the count.
template <class F>
long AllocationsIn(F&& f) {
    long before = t_allocations;
    f();
    return t_allocations - before;
}

TEST(SteadyFrameTest, CarParkHooksDoNotAllocateWhenNothingChanges) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 7);  // the longest list: 15 bays, 21 others hidden
    CarPark c;
    Timer* timer = nullptr;
    LevelFailed* failed = nullptr;
    LevelPassed* passed = nullptr;
    ParkingTimes* times = nullptr;
    PlayedGameTime* played = nullptr;
    f.Load([&](cp::Scene& s) {
        c = BuildCarPark(s, /*realBays=*/true);
        timer = &s.CreateObject("Timer").AddComponent<Timer>();
        timer->countdownText = &MakeText(s, "Countdown");
        failed = &s.CreateObject("Failed").AddComponent<LevelFailed>();
        failed->Menu = MakeImages(s, "FailedImage", 2);
        passed = &s.CreateObject("Passed").AddComponent<LevelPassed>();
        passed->Menu = MakeImages(s, "PassedImage", 2);
        MakeText(s, "TotalXP");
        MakeText(s, "TotalStars");
        times = &s.CreateObject("Times").AddComponent<ParkingTimes>();
        MakeText(s, "Parkings(how many)");
        played = &s.CreateObject("Played").AddComponent<PlayedGameTime>();
        played->GameTimeText = &MakeText(s, "PlayTime");
    });
    // Index 6 of level 7's list is bay 20. The frames that follow let this change take effect, so
    // the measured part starts from a settled state.
    f.prefs().SetInt(keys::NextP, 6);
    f.Frames(3);
    ASSERT_EQ(c.Visible(), (std::set<int>{9, 20}));  // the first bay, and the seventh shown from the counter

    // The hooks are called directly instead of through Frames, which keeps the engine's own work
    // out of the count. A hundred rounds also catch an allocation that happens only now and then.
    long allocations = AllocationsIn([&] {
        for (int k = 0; k < 100; ++k) {
            c.stage->Update();
            // Bays are numbered from 1. Hidden ones are skipped, as they do not run their fixed
            // step in play either.
            for (int n = 1; n <= 36; ++n)
                if (c.spots[n]->isActiveAndEnabled()) c.spots[n]->FixedUpdate();
            timer->Update();
            failed->Update();
            passed->Update();
            times->Update();
            played->Update();
        }
    });
    EXPECT_EQ(allocations, 0);
}

TEST(SteadyFrameTest, CityRouteStepDoesNotAllocate) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 13);
    BigCityLevels* route = nullptr;
    f.Load([&](cp::Scene& s) {
        route = &s.CreateObject("Route").AddComponent<BigCityLevels>();
        for (int k = 0; k < BigCityLevels::kRouteLength; ++k)
            route->Checkpoints[static_cast<size_t>(k)] = &s.CreateObject("Checkpoint" + std::to_string(k));
    });
    // Three frames hold at least two fixed steps, so the route has already applied its visibility
    // before counting begins.
    f.Frames(3);
    long allocations = AllocationsIn([&] {
        for (int k = 0; k < 100; ++k) route->FixedUpdate();
    });
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace carpark::test
