/*
 * Checks the level countdown and the failed panel it leads to. Build wires a timer, its text, a
 * warning sound and a panel of three images. The tests pick the budget through the stored level or
 * the scene's own value, let frames pass, and read the text, colour, sound and store. When time
 * runs out the timer sets the Lost key, and the panel reacts to that key by showing itself and
 * freezing time and sound.
 */
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "play/LevelFailed.h"
#include "play/Timer.h"

namespace carpark::test {
namespace {

struct Countdown {
    Timer* timer = nullptr;
    cp::Text* text = nullptr;
    cp::AudioSource* warning = nullptr;
    LevelFailed* failed = nullptr;
    std::vector<cp::Image*> panel;
};

Countdown Build(cp::Scene& s, int sceneBudget = 0) {
    Countdown c;
    c.timer = &s.CreateObject("Timer").AddComponent<Timer>();
    // Set before start-up, which replaces it for levels 0 to 16. Tests that want a short countdown
    // store level 17, where this value is kept.
    c.timer->timeLeft = sceneBudget;
    c.text = &MakeText(s, "Countdown");
    c.timer->countdownText = c.text;
    auto& sound = MakeHolder<AudioTimer>(s, "TimerSound", &AudioTimer::sound);
    c.timer->timesound = &sound;
    c.warning = sound.sound;
    c.failed = &s.CreateObject("Failed").AddComponent<LevelFailed>();
    c.panel = MakeImages(s, "FailedImage", 3);
    c.failed->Menu = c.panel;
    return c;
}

TEST(TimerTest, BudgetByLevelNumber) {
    const std::pair<int, int> table[] = {{0, 210},  {1, 400},  {4, 400},  {5, 500},  {6, 500},
                                         {7, 800},  {8, 9999}, {9, 9999}, {10, 150}, {11, 180},
                                         {12, 260}, {13, 290}, {14, 300}, {15, 300}, {16, 390}};
    for (auto [level, seconds] : table) {
        PlayFixture f;
        f.prefs().SetInt(keys::Level, level);
        Countdown c;
        // 77 is in no row of the table, so a level that wrongly kept the scene's value would fail.
        f.Load([&](cp::Scene& s) { c = Build(s, 77); });
        EXPECT_EQ(c.timer->timeLeft, seconds) << "level " << level;
        EXPECT_EQ(f.prefs().GetInt(keys::Tleft), seconds) << "level " << level;
    }
    // A number outside the table keeps the scene's value.
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 17);
    Countdown c;
    f.Load([&](cp::Scene& s) { c = Build(s, 77); });
    EXPECT_EQ(c.text->text, "77");
}

TEST(TimerTest, CountsDownOncePerUnpausedSecond) {
    PlayFixture f;
    Countdown c;
    f.Load([&](cp::Scene& s) { c = Build(s); });
    EXPECT_EQ(c.text->text, "210");
    EXPECT_EQ(c.text->color, cp::Color::White());
    // Load already ran one frame, so this makes 59 frames, just under a second, and the first tick
    // has not happened yet.
    f.Frames(58);
    EXPECT_EQ(c.text->text, "210");  // the full budget shows for the first second
    f.Frames(3);                     // the tick lands after this frame's read-out, which shows it the next frame
    EXPECT_EQ(c.text->text, "209");
    EXPECT_EQ(f.prefs().GetInt(keys::Tleft), 209);

    // Paused: frozen on the same second, and it continues from there.
    f.engine.time().timeScale = 0.0f;
    // Seconds counts frames of unscaled time, so 300 frames pass here while the countdown, which
    // follows scaled time, stands still.
    f.Seconds(5);
    EXPECT_EQ(c.text->text, "209");
    f.engine.time().timeScale = 1.0f;
    f.Seconds(1);
    EXPECT_EQ(c.text->text, "208");
}

TEST(TimerTest, TurnsRedAtTenWarnsOnceThenTimesOutIntoTheFailedPanel) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 17);
    Countdown c;
    f.Load([&](cp::Scene& s) { c = Build(s, 12); });
    EXPECT_EQ(CountEnabled(c.panel), 0);
    f.Seconds(1.5f);  // mid-second, clear of the tick
    EXPECT_EQ(c.text->text, "11");
    EXPECT_EQ(c.text->color, cp::Color::White());
    EXPECT_EQ(c.warning->playCount(), 0);
    f.Seconds(1);
    EXPECT_EQ(c.text->text, "10");
    EXPECT_EQ(c.text->color, cp::Color::Red());
    EXPECT_EQ(c.warning->playCount(), 1);
    f.Seconds(0.5f);
    EXPECT_EQ(c.warning->playCount(), 1);  // started once, not restarted every frame at 10
    f.Seconds(2);
    EXPECT_EQ(c.text->text, "8");
    EXPECT_EQ(c.text->color, cp::Color::Red());
    EXPECT_EQ(f.prefs().GetInt(keys::Lost), 0);
    EXPECT_EQ(f.timeScale(), 1.0f);

    // Covers the eight ticks from 8 down to 0. The frames keep running after the panel has set the
    // time scale to 0, so the checks see the settled end state.
    f.Seconds(8);
    EXPECT_EQ(c.text->text, "0");  // DoneTime
    EXPECT_EQ(c.text->color, cp::Color::Red());
    EXPECT_EQ(f.prefs().GetInt(keys::Lost), 1);
    EXPECT_EQ(CountEnabled(c.panel), 3);
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_EQ(f.volume(), 0.0f);
    // With the routine stopped, nothing takes the count below 0.
    EXPECT_FALSE(c.timer->IsRoutineRunning("LoseTime"));
    EXPECT_EQ(c.timer->timeLeft, 0);
}

TEST(TimerTest, DoneTimeReplacesTheNumber) {
    PlayFixture f;
    f.prefs().SetInt(keys::Level, 17);
    Countdown c;
    f.Load([&](cp::Scene& s) {
        c = Build(s, 1);
        c.timer->DoneTime = "TIME UP";
    });
    // Comes to 66 frames, plus the one from Load, which is enough for the single tick from 1 to 0
    // and the read-out after it.
    f.Seconds(1.1f);
    EXPECT_EQ(c.text->text, "TIME UP");
}

TEST(LevelFailedTest, MenuButtonUnfreezesButTheNextFrameFreezesAgainWhileLost) {
    PlayFixture f;
    Countdown c;
    f.Load([&](cp::Scene& s) { c = Build(s); });
    f.prefs().SetInt(keys::Lost, 1);  // the car was wrecked
    f.Frames(1);
    EXPECT_EQ(CountEnabled(c.panel), 3);
    EXPECT_EQ(f.timeScale(), 0.0f);
    EXPECT_EQ(f.volume(), 0.0f);
    // Hides the panel and restores time and sound but leaves Lost at 1. The panel checks that key
    // again each frame, so the release lasts only until the next one unless the key is cleared.
    c.failed->MenuButton();
    EXPECT_EQ(CountEnabled(c.panel), 0);
    EXPECT_EQ(f.timeScale(), 1.0f);
    EXPECT_EQ(f.volume(), 1.0f);
    EXPECT_EQ(f.prefs().GetInt(keys::Lost), 1);
    f.Frames(1);
    EXPECT_EQ(CountEnabled(c.panel), 3);
    EXPECT_EQ(f.timeScale(), 0.0f);
}

TEST(TimerTest, FreeRoamStaysAtNinetyNineAndNeverFails) {
    PlayFixture f;
    f.prefs().SetInt(keys::Joyride, 1);
    f.prefs().SetInt(keys::Level, 12);
    Countdown c;
    f.Load([&](cp::Scene& s) {
        c = Build(s);
        for (auto* i : c.panel) i->SetEnabled(false);  // hidden by the scene's free-roam switch
    });
    // Long enough for about twenty ticks, yet the text stays at 99 instead of counting down from
    // level 12's usual 260.
    f.Seconds(20);
    EXPECT_EQ(c.text->text, "99");
    EXPECT_EQ(c.text->color, cp::Color::White());
    f.prefs().SetInt(keys::Lost, 1);
    f.Frames(3);
    EXPECT_EQ(CountEnabled(c.panel), 0);
    EXPECT_EQ(f.timeScale(), 1.0f);
}

}  // namespace
}  // namespace carpark::test
