/*
 * Runs one level from loading to result with the autopilot at the wheel. It writes the level
 * choice into the preferences, loads the scene, adds an Autopilot to it and steps the engine at a
 * fixed 60 frames per second until the level ends, the pilot gives up or time runs out.
 * Preferences are the channel between the game and this loop: the bays left, the loss flag, the
 * time and the health are all read from there.
 */
#include "autopilot/AutopilotRun.h"

#include <cstdio>
#include <cstdlib>

#include "core/Keys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "play/Timer.h"
#include "scenes/SceneList.h"

namespace carpark {

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Health of at least 60 is worth two stars and more than 100 time left is worth one: (101, 60)
// gives 3, (100, 60) gives 2 and (150, 59) gives 1.
int StarsFor(int timeLeft, float health) {
    bool t = timeLeft > 100, h = health >= 60.0f;
    return h ? (t ? 3 : 2) : (t ? 1 : 0);
}

}  // namespace

AutopilotResult RunAutopilotLevel(cp::Engine& engine, int level, int car) {
    AutopilotResult r;
    r.level = level;
    r.car = car;
    cp::Prefs& p = engine.prefs();
    p.SetInt(keys::Level, level);
    p.SetInt(keys::Joyride, 0);
    p.SetInt(keys::Character, car);
    int sceneIndex = SceneOfLevel(level);
    if (sceneIndex < 0) {
        r.stuckAt = "no scene for this level";
        return r;
    }
    engine.scenes().LoadScene(sceneIndex);
    engine.Frame(kFrame);
    cp::Scene* scene = engine.activeScene();
    if (!scene) {
        r.stuckAt = "scene did not load";
        return r;
    }
    // The scene owns the pilot, and this reference is read until the function returns, so the
    // scene has to stay loaded throughout.
    Autopilot& pilot = scene->CreateObject("Autopilot").AddComponent<Autopilot>();
    engine.Frame(kFrame);
    // Read once before any driving, as the total from which the bays still left are subtracted at
    // the end.
    r.bays = p.GetInt(keys::Parkleft);

    // The budget of the level plus a margin; the countdown itself ends a slow run.
    int budget = p.GetInt(keys::Tleft);
    // Counted in game time: a budget of 180 allows 195 seconds. The frame cap below still ends the
    // loop if game time stands still.
    double limit = static_cast<double>(budget) + 15.0;
    double start = engine.time().time();
    int afterEnd = -1;
    const bool trace = std::getenv("CARPARK_AUTOPILOT_TRACE") != nullptr;
    for (long frame = 0; frame < 2000000; ++frame) {
        if (trace && frame % 60 == 0) {
            cp::GameObject* carObj = scene->FindWithTag("Player");
            cp::Vec3 pos = carObj ? carObj->transform().position() : cp::Vec3{};
            std::fprintf(stderr,
                         "[%6.1fs] car (%.1f, %.1f, %.1f) yaw %.0f Tleft %d Parkleft %d health %.0f scale %.0f | %s\n",
                         engine.time().time() - start, static_cast<double>(pos.x), static_cast<double>(pos.y),
                         static_cast<double>(pos.z), carObj ? static_cast<double>(carObj->transform().eulerAngles().y) : 0.0,
                         p.GetInt(keys::Tleft), p.GetInt(keys::Parkleft), static_cast<double>(p.GetFloat(keys::Health)),
                         static_cast<double>(engine.time().timeScale), pilot.status.c_str());
        }
        engine.Frame(kFrame);
        // Three more frames run after the end is seen, so the values read below include what the
        // game writes in those frames.
        if (afterEnd < 0 && (p.GetInt(keys::Parkleft) == 0 || p.GetInt(keys::Lost) == 1 || pilot.gaveUp)) afterEnd = 3;
        if (afterEnd >= 0 && afterEnd-- == 0) break;
        if (engine.time().time() - start > limit) break;
    }
    r.gameSeconds = engine.time().time() - start;
    r.completed = p.GetInt(keys::Parkleft) == 0;
    r.lost = p.GetInt(keys::Lost) == 1;
    r.parked = r.bays - p.GetInt(keys::Parkleft);
    r.timeLeft = p.GetInt(keys::Tleft);
    r.health = p.GetFloat(keys::Health);
    r.stars = r.completed ? StarsFor(r.timeLeft, r.health) : 0;
    r.xp = p.GetInt(keys::CurrXP);
    // A pilot that did not give up has no stuckAt, so a lost or timed-out run reports its last
    // status instead.
    if (!r.completed) r.stuckAt = pilot.stuckAt.empty() ? pilot.status : pilot.stuckAt;
    return r;
}

}  // namespace carpark
