#include "play/Timer.h"

#include "core/Keys.h"
#include "core/SoundHolders.h"
#include "platform/engine/Color.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Ui.h"
#include "play/PlayKit.h"

namespace carpark {

namespace {
constexpr int32_t kJoyrideTime = 99;
constexpr int32_t kWarnAt = 10;
}  // namespace

int32_t Timer::BudgetFor(int32_t level, int32_t fallback) {
    switch (level) {
        case 0: return 210;
        case 1: case 2: case 3: case 4: return 400;
        case 5: case 6: return 500;
        case 7: return 800;
        case 8: case 9: return 9999;  // untimed in practice
        case 10: return 150;
        case 11: return 180;
        case 12: return 260;
        case 13: return 290;
        case 14: case 15: return 300;
        case 16: return 390;
        default: return fallback;
    }
}

void Timer::Start() {
    timeLeft = BudgetFor(prefs().GetInt(keys::Level), timeLeft);
    int32_t joyride = prefs().GetInt(keys::Joyride);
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
        --timeLeft;
        co_await cp::WaitForSeconds{1.0f};
    }
}

void Timer::Update() {
    auto& p = prefs();
    p.SetInt(keys::Tleft, timeLeft);
    if (!countdownText) log().ErrorOnce("Timer.countdownText", "Timer: no countdown text");

    if (timeLeft <= 0) {
        if (running_) {
            StopRoutine("LoseTime");
            running_ = false;
        }
        play::SetText(countdownText, DoneTime);
        p.SetInt(keys::Lost, 1);
    } else {
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, timeLeft);
        play::SetText(countdownText, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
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
