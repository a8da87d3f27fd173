#pragma once

namespace cp {

/// The game clock. Frame time is scaled by the global time scale, which outlives scene loads.
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;  // seconds, 50 Hz

    float timeScale = 1.0f;

    /// Scaled duration of the current frame, or the fixed step inside FixedUpdate and physics.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    /// Scaled game time since the engine started, seconds.
    double time() const { return time_; }
    const double* timeClock() const { return &time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    long frameCount() const { return frameCount_; }
    long fixedStepCount() const { return fixedStepCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    /// How far the clock is past the last fixed step, in steps (0..1): where a frame falls
    /// between the last two physics states.
    float stepFraction() const;
    /// The scaled clocks: game time, fixed-step time and the time not yet taken by a step (with
    /// the time scale, what decides where the next steps fall). A replay starts from an attempt's
    /// and gives the player's back, so a level set aside meanwhile finds its waits as it left them.
    struct Clocks {
        double time = 0.0;
        double fixedTime = 0.0;
        double accumulator = 0.0;
    };
    Clocks clocks() const { return {time_, fixedTime_, accumulator_}; }
    void SetClocks(const Clocks& c) {
        time_ = c.time;
        fixedTime_ = c.fixedTime;
        accumulator_ = c.accumulator;
    }

    // Driven by the engine.
    void BeginFrame(float unscaledDt);
    /// True while another fixed step is due in this frame.
    bool TakeFixedStep();
    void SetInFixedStep(bool v) { inFixedStep_ = v; }
    void EndFrame() { ++frameCount_; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double accumulator_ = 0.0;
    long frameCount_ = 0;
    long fixedStepCount_ = 0;
    int stepsThisFrame_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace cp
