#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace cp {
class Text;
}

namespace carpark {

class AudioTimer;

/// The level countdown in whole seconds of game time. Publishes "Tleft" every frame, warns at
/// 10 s, and sets "Lost" when it reaches 0. Frozen at 99 in free roam.
class Timer : public cp::Component {
public:
    /// Remaining seconds. The scene's value is kept for level numbers without a budget.
    int32_t timeLeft = 0;
    cp::Text* countdownText = nullptr;
    /// Shown instead of the number once the time is up.
    std::string DoneTime = "0";
    AudioTimer* timesound = nullptr;

    void Start() override;
    void Update() override;

    /// Waits a second, then takes one second off every second (scaled time: a pause stops it).
    cp::Routine LoseTime();

    /// The budget of a level number in seconds, or `fallback` for numbers without one.
    static int32_t BudgetFor(int32_t level, int32_t fallback);
    /// A budget this long is no countdown a player could run out of (the lot, the 36-bay finale):
    /// the screen shows none.
    static bool Untimed(int32_t level) { return BudgetFor(level, 0) >= kUntimedBudget; }
    static constexpr int32_t kUntimedBudget = 9999;

private:
    bool running_ = false;
    int32_t lastTleft_ = -1;  // warning plays on arrival at 10, not on every frame at 10
};

}  // namespace carpark
