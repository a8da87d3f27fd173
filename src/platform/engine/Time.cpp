/*
 * Scales each frame's real duration and pays it out in fixed steps: BeginFrame fills the
 * accumulator, then TakeFixedStep empties it until it returns false.
 */
#include "platform/engine/Time.h"

#include <algorithm>

namespace cp {

namespace {
constexpr int kMaxStepsPerFrame = 10;  // a long stall must not snowball into a longer one
// Rounding may leave the accumulator a hair short of a step that is due.
constexpr double kStepTolerance = 1e-9;
}  // namespace

void Time::BeginFrame(float unscaledDt) {
    unscaledDt = std::clamp(unscaledDt, 0.0f, 0.25f);
    unscaledDeltaTime_ = unscaledDt;
    float scale = std::max(0.0f, timeScale);
    deltaTime_ = unscaledDt * scale;
    unscaledTime_ += unscaledDt;
    time_ += deltaTime_;
    accumulator_ += static_cast<double>(deltaTime_);
    stepsThisFrame_ = 0;
}

float Time::stepFraction() const { return std::clamp(static_cast<float>(accumulator_ / kFixedDeltaTime), 0.0f, 1.0f); }

bool Time::TakeFixedStep() {
    if (timeScale <= 0.0f) return false;
    if (accumulator_ + kStepTolerance < kFixedDeltaTime) return false;
    // A 0.25 s frame at scale 1 holds twelve whole steps: ten run and the remaining 0.05 s is
    // dropped.
    if (stepsThisFrame_ >= kMaxStepsPerFrame) {
        accumulator_ = 0.0;
        return false;
    }
    accumulator_ -= kFixedDeltaTime;
    ++stepsThisFrame_;
    ++fixedStepCount_;
    fixedTime_ += kFixedDeltaTime;
    return true;
}

}  // namespace cp
