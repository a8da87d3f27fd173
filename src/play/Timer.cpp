/*
 * Counts a level down and shows the result. The LoseTime routine lowers timeLeft, while Update
 * publishes it, draws it and reacts to the warning and to the end, so the two meet in that one
 * field. Start chooses the budget and decides whether the routine runs at all.
 */
#include "play/Timer.h"

#include "core/Keys.h"
#include "core/Levels.h"
#include "core/SoundHolders.h"
#include "platform/engine/Color.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "play/PlayKit.h"

namespace carpark {

namespace {
constexpr int32_t kJoyrideTime = 99;
constexpr int32_t kWarnAt = 10;
}  // namespace

int32_t Timer::BudgetFor(int32_t level, int32_t fallback) {
    const LevelInfo* l = FindLevel(level);
    return l ? l->timeBudget : fallback;
}

void Timer::Start() {
    timeLeft = BudgetFor(prefs().GetInt(keys::Level), timeLeft);
    int32_t joyride = prefs().GetInt(keys::Joyride);
    // A value other than 0 or 1 keeps the level's budget but starts no routine, so the number
    // stands still.
    if (joyride == 1) {
        timeLeft = kJoyrideTime;
    } else if (joyride == 0) {
        running_ = true;
        StartRoutine("LoseTime", LoseTime());
    }
}

cp::Routine Timer::LoseTime() {
    // The full budget shows for the first second.
    co_await cp::WaitForSeconds{1.0f};
    for (;;) {
        // A budget of 60 shows 60 for the first second, 59 after it, and reaches 0 after 60 s.
        --timeLeft;
        co_await cp::WaitForSeconds{1.0f};
    }
}

void Timer::Update() {
    auto& p = prefs();
    p.SetInt(keys::Tleft, timeLeft);
    if (!countdownText) log().ErrorOnce("Timer.countdownText", "Timer: no countdown text");

    if (timeLeft <= 0) {
        // The flag limits the stop to one call; Lost, in contrast, is written on each frame spent
        // at zero.
        if (running_) {
            StopRoutine("LoseTime");
            running_ = false;
        }
        ui::SetText(countdownText, DoneTime);
        p.SetInt(keys::Lost, 1);
    } else {
        char buf[16];
        // to_chars writes no terminator, so the length comes from r.ptr. An int32_t needs at most
        // 11 characters.
        auto r = std::to_chars(buf, buf + sizeof buf, timeLeft);
        ui::SetText(countdownText, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
    }

    int32_t tleft = p.GetInt(keys::Tleft);
    // Once on reaching 10 s: restarting the clip every frame of that second would only buzz.
    if (tleft == kWarnAt && lastTleft_ != kWarnAt) {
        if (timesound) PlayFromStart(timesound->sound);
        else log().ErrorOnce("Timer.timesound", "Timer: no warning sound");
    }
    lastTleft_ = tleft;
    if (countdownText) countdownText->color = tleft > kWarnAt ? cp::Color::White() : cp::Color::Red();
}

}  // namespace carpark
