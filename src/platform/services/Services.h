#pragma once
// Interfaces of the outside services the game talks to, each with a local implementation for real
// offline use and a recording double for tests.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cp {

class Log;

// ---------------------------------------------------------------- advertising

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

// ---------------------------------------------------------------- leaderboard

class Leaderboard {
public:
    virtual ~Leaderboard() = default;
    using Handler = std::function<void()>;
    /// Subscribes to the initialisation-complete event; returns a token for Unsubscribe.
    virtual int SubscribeInitComplete(Handler h) = 0;
    virtual void UnsubscribeInitComplete(int token) = 0;
    virtual void Initialise(bool cloudSave, bool autoSignIn, bool autoLoad) = 0;
    virtual void SubmitScore(std::string_view leaderboard, int64_t score) = 0;
    /// Shows the top entries (window build) or logs them (headless).
    virtual void Show(std::string_view leaderboard) = 0;
    virtual void Tick() {}
};

class RecordingLeaderboard final : public Leaderboard {
public:
    struct Submission {
        std::string board;
        int64_t score;
    };
    std::vector<Submission> submissions;
    int initialiseCalls = 0;
    bool lastCloudSave = false, lastAutoSignIn = false, lastAutoLoad = false;
    int SubscribeInitComplete(Handler h) override {
        handlers_.push_back({next_, std::move(h)});
        return next_++;
    }
    void UnsubscribeInitComplete(int token) override {
        std::erase_if(handlers_, [&](const auto& p) { return p.first == token; });
    }
    void Initialise(bool cs, bool as, bool al) override {
        ++initialiseCalls;
        lastCloudSave = cs, lastAutoSignIn = as, lastAutoLoad = al;
    }
    void SubmitScore(std::string_view b, int64_t s) override { submissions.push_back({std::string(b), s}); }
    void Show(std::string_view) override { ++shows; }
    int shows = 0;
    /// Fires the initialisation-complete event (handlers may unsubscribe themselves).
    void FireInitComplete() {
        auto copy = handlers_;
        for (auto& [token, h] : copy)
            if (h) h();
    }
    size_t subscriberCount() const { return handlers_.size(); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
};

// ---------------------------------------------------------------- browser

class Browser {
public:
    virtual ~Browser() = default;
    /// Opens an address in the system browser. Only http and https addresses are opened; anything
    /// else is refused and logged. Returns whether it was handed to the system.
    virtual bool OpenURL(std::string_view url) = 0;
};

/// True for a well-formed http:// or https:// address with no control characters or spaces.
bool IsWebAddress(std::string_view url);

class RecordingBrowser final : public Browser {
public:
    std::vector<std::string> opened;
    bool OpenURL(std::string_view url) override {
        if (!IsWebAddress(url)) return false;
        opened.emplace_back(url);
        return true;
    }
};

// ---------------------------------------------------------------- haptics

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Vibrate() = 0;
};

class RecordingHaptics final : public Haptics {
public:
    int vibrations = 0;
    void Vibrate() override { ++vibrations; }
};

// ---------------------------------------------------------------- camera shake

struct ShakeRequest {
    float magnitude, roughness, fadeIn, fadeOut;
};

/// One-shot camera shakes applied to the drawing camera.
class CameraShake {
public:
    virtual ~CameraShake() = default;
    virtual void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) = 0;
    /// Current offset (position, metres; rotation, degrees) after `unscaledDt` more seconds.
    virtual void Tick(float /*unscaledDt*/) {}
    virtual void Offset(float& px, float& py, float& pz, float& rx, float& ry, float& rz) const {
        px = py = pz = rx = ry = rz = 0;
    }
};

class RecordingCameraShake final : public CameraShake {
public:
    std::vector<ShakeRequest> shakes;
    void ShakeOnce(float m, float r, float fi, float fo) override { shakes.push_back({m, r, fi, fo}); }
};

}  // namespace cp
