#pragma once
#include <coroutine>
#include <exception>
#include <string>
#include <utility>

namespace cp {

/// Wait in scaled game time: a paused game (time scale 0) does not advance it.
struct WaitForSeconds {
    float seconds;
};
/// Resume at the next frame's routine pass.
struct NextFrame {};

/// A named routine of a component, written as a C++20 coroutine:
///
///   Routine Timer::LoseTime() {
///       co_await WaitForSeconds{1.0f};
///       for (;;) { --timeLeft; co_await WaitForSeconds{1.0f}; }
///   }
///   StartRoutine("LoseTime", LoseTime());   // the first step runs inside this call
///
/// The scene resumes it once per frame, after Update, when its wait is over.
class Routine {
public:
    struct promise_type {
        /// Scaled game time at which the routine may resume; negative: the next frame.
        double resumeAt = -1.0;
        /// Points at the game clock while the routine runs (set by the scheduler).
        const double* clock = nullptr;
        /// What the routine threw, once it has (it then ends); empty while it has not.
        std::string failure;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // A fault inside a routine ends that routine only; nothing escapes into the frame loop.
        // The scheduler logs what it was.
        void unhandled_exception() noexcept {
            try {
                throw;
            } catch (const std::exception& e) {
                failure = e.what()[0] ? e.what() : "unknown error";
            } catch (...) {
                failure = "unknown error";
            }
        }

        std::suspend_always await_transform(WaitForSeconds w) noexcept {
            resumeAt = (clock ? *clock : 0.0) + static_cast<double>(w.seconds);
            return {};
        }
        std::suspend_always await_transform(NextFrame) noexcept {
            resumeAt = -1.0;
            return {};
        }
        std::suspend_always await_transform(std::suspend_always) noexcept {
            resumeAt = -1.0;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(h_); }
    /// What the last step threw, or null; reading it clears it, so it is reported once.
    const char* failure() {
        if (!h_ || h_.promise().failure.empty()) return nullptr;
        reported_ = std::move(h_.promise().failure);
        h_.promise().failure.clear();
        return reported_.c_str();
    }
    bool done() const { return !h_ || h_.done(); }
    /// True when the wait is over at game time `now`.
    bool Due(double now) const {
        // A small tolerance: 60 frames of 1/60 s add up to one second, not 0.99999.
        return h_ && !h_.done() && (h_.promise().resumeAt < 0.0 || now + 1e-6 >= h_.promise().resumeAt);
    }
    /// Runs one step with `clock` as the game clock.
    void Step(const double* clock) {
        if (!h_ || h_.done()) return;
        h_.promise().clock = clock;
        h_.resume();
    }

private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
    std::string reported_;
};

}  // namespace cp
