#pragma once
// The advertising service: rewarded and banner videos by placement, and its recording double.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cp {

/// Result of a shown video, as the game reads it.
enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

class Ads {
public:
    virtual ~Ads() = default;
    virtual bool IsReady(std::string_view placement) = 0;
    /// Shows a video; `onResult` is called exactly once, on the game thread, between frames.
    virtual void Show(std::string_view placement, std::function<void(ShowResult)> onResult) = 0;
    /// Shows a video; nobody asks for the result.
    virtual void Show(std::string_view placement) = 0;
    /// Called by the engine once per frame (delivers results, advances a shown video).
    virtual void Tick(float /*unscaledDt*/) {}
};

/// Test double: always ready unless told otherwise; results are delivered by Complete().
class RecordingAds final : public Ads {
public:
    bool ready = true;
    struct Call {
        std::string placement;
        bool wantsResult;
    };
    std::vector<Call> calls;
    bool IsReady(std::string_view) override { return ready; }
    void Show(std::string_view p, std::function<void(ShowResult)> cb) override {
        calls.push_back({std::string(p), true});
        pending_.push_back(std::move(cb));
    }
    void Show(std::string_view p) override { calls.push_back({std::string(p), false}); }
    /// Delivers the result of the oldest shown video that wants one.
    bool Complete(ShowResult r) {
        if (pending_.empty()) return false;
        auto cb = std::move(pending_.front());
        pending_.erase(pending_.begin());
        if (cb) cb(r);
        return true;
    }
    size_t pendingCount() const { return pending_.size(); }

private:
    std::vector<std::function<void(ShowResult)>> pending_;
};

}  // namespace cp
