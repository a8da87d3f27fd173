// The replay of an attempt: the autopilot finishes a level, the attempt is watched, and the replay
// must end where the attempt ended (bays, health, time, the car's very position) while the store
// keeps exactly the progress the attempt made and is handed nothing while the replay plays.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "autopilot/AutopilotRun.h"
#include "core/Keys.h"
#include "core/Levels.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "play/Replay.h"
#include "scenes/SceneList.h"

namespace carpark {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A durable layer that keeps every row it is handed.
class KeptRows final : public cp::PrefsBackend {
public:
    cp::PrefRows LoadAll() override { return {}; }
    bool Commit(const cp::PrefRows& rows) override {
        std::lock_guard lock(mutex);
        for (const auto& r : rows) names.push_back(r.first);
        return true;
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return names.size();
    }
    std::mutex mutex;
    std::vector<std::string> names;
};

struct Outcome {
    int parkleft = -1;
    float health = -1.0f;
    int tleft = -1;
    int lost = -1;
    cp::Vec3 car{};
};

Outcome Now(cp::Engine& e) {
    Outcome o;
    cp::Prefs& p = e.prefs();
    o.parkleft = p.GetInt(keys::Parkleft);
    o.health = p.GetFloat(keys::Health);
    o.tleft = p.GetInt(keys::Tleft);
    o.lost = p.GetInt(keys::Lost);
    if (cp::GameObject* car = e.activeScene() ? e.activeScene()->FindWithTag("Player") : nullptr)
        o.car = car->transform().position();
    return o;
}

struct Progress {
    int coins, totalXp, plevel, stars;
    float bar, fuel;
    bool operator==(const Progress&) const = default;
};

Progress ProgressOf(cp::Prefs& p, int level) {
    return {p.GetInt(keys::Coins),        p.GetInt(keys::TotalXP),
            p.GetInt(keys::PLevel),       p.GetInt(FindLevel(level)->starKey),
            p.GetFloat(keys::TotalXPbar), p.GetFloat(keys::CurrF)};
}

struct Case {
    const char* what;
    int level;
};

class ReplayOfAttempt : public ::testing::TestWithParam<Case> {};

TEST_P(ReplayOfAttempt, EndsWithTheAttemptsBaysHealthAndTimeAndKeepsTheStoreAsItWas) {
    const Case c = GetParam();
    auto engine = std::make_unique<cp::Engine>();
    cp::Engine& e = *engine;
    e.log().SetEcho(false);
    e.SetPrefs(std::make_unique<cp::Prefs>(keys::kRegistry));
    auto backend = std::make_unique<KeptRows>();
    KeptRows& rows = *backend;
    e.prefs().Attach(std::move(backend), &e.log());
    RegisterScenes(e.scenes());

    AutopilotResult r = RunAutopilotLevel(e, c.level, 0);
    ASSERT_TRUE(r.completed) << c.what << ": " << r.Line();
    // The count-up of the complete panel runs on; the rewards land once it ends.
    for (int i = 0; i < 600; ++i) e.Frame(kFrame);
    const Outcome attempt = Now(e);
    ASSERT_EQ(attempt.parkleft, 0);
    Replays& replays = Replays::Of(e);
    ASSERT_TRUE(replays.CanWatch());
    ASSERT_TRUE(replays.last()->finished);
    const Progress before = ProgressOf(e.prefs(), c.level);
    e.prefs().FlushAndWait();
    const size_t committed = rows.count();

    ASSERT_TRUE(replays.Watch());
    const int total = replays.framesTotal();
    ASSERT_EQ(total, static_cast<int>(replays.last()->frames.size()));
    Outcome replayed;
    long frames = 0;
    for (; replays.playing() && frames < 200000; ++frames) {
        e.Frame(kFrame);
        // The replay's last frame: read it before the next frame gives the level back.
        if (replays.playing() && replays.framesPlayed() == replays.framesTotal()) replayed = Now(e);
    }
    ASSERT_FALSE(replays.playing());
    EXPECT_EQ(frames, total + 1) << "one frame more gives the level back";
    EXPECT_EQ(replayed.parkleft, attempt.parkleft) << c.what;
    EXPECT_EQ(replayed.health, attempt.health) << c.what;
    EXPECT_EQ(replayed.tleft, attempt.tleft) << c.what;
    EXPECT_EQ(replayed.lost, attempt.lost) << c.what;
    EXPECT_EQ(replayed.car.x, attempt.car.x) << c.what;
    EXPECT_EQ(replayed.car.z, attempt.car.z) << c.what;

    // Back on the finished level, as it was: its panel, its car, the player's progress.
    for (int i = 0; i < 120; ++i) e.Frame(kFrame);
    const Outcome back = Now(e);
    EXPECT_EQ(back.parkleft, 0);
    EXPECT_EQ(back.car.x, attempt.car.x);
    EXPECT_EQ(ProgressOf(e.prefs(), c.level), before) << c.what << ": a replay pays nothing and spends nothing";
    e.prefs().FlushAndWait();
    EXPECT_EQ(rows.count(), committed) << c.what
                                       << ": the store was handed rows during or after the replay: " << rows.names.back();
    // The finished attempt can be watched again.
    EXPECT_TRUE(replays.CanWatch());
}

INSTANTIATE_TEST_SUITE_P(Levels, ReplayOfAttempt,
                         ::testing::Values(Case{"car park, level 2", 1}, Case{"the lot", 9}, Case{"city, level 1", 10}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::to_string(param.param.level); });

}  // namespace
}  // namespace carpark
