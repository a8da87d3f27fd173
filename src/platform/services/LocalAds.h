#pragma once
// Rewarded videos for offline play: the "video" is a full-screen panel with a countdown and a
// skip button, built in the active scene while it shows.
#include <functional>
#include <string>
#include <vector>

#include "platform/services/Ads.h"

namespace cp {

class Engine;
class GameObject;
class Text;

class LocalAds final : public Ads {
public:
    static constexpr const char* kPanelName = "AdVideoCanvas";
    static constexpr const char* kSkipButtonName = "AdSkipButton";
    static constexpr const char* kCountdownName = "AdCountdownText";

    /// Reads "ads.enabled" from the engine's config at every show.
    explicit LocalAds(Engine& engine, float videoSeconds = 5.0f);
    ~LocalAds() override;

    /// Ready unless a video is showing right now.
    bool IsReady(std::string_view placement) override;
    /// Starts a video. Its result comes through `Tick`: Finished after the countdown, Skipped on
    /// the skip button (or when its scene goes away), Failed when ads are off or one is showing.
    void Show(std::string_view placement, std::function<void(ShowResult)> onResult) override;
    void Show(std::string_view placement) override;
    /// Advances the countdown by real time and delivers results, after the frame's hooks.
    void Tick(float unscaledDt) override;

    bool showing() const { return active_; }
    /// Seconds of the current video still to run.
    float remaining() const { return remaining_; }
    const std::string& placement() const { return placement_; }
    /// What the skip button does.
    void Skip();

    /// Called by the panel when its scene destroys it.
    void PanelGone();

private:
    void Queue(std::function<void(ShowResult)> cb, ShowResult r);
    void Finish(ShowResult r);
    bool BuildPanel();
    void DestroyPanel();
    void UpdateCountdownText();

    Engine& engine_;
    float videoSeconds_;
    bool active_ = false;
    bool skipRequested_ = false;
    float remaining_ = 0.0f;
    std::string placement_;
    std::function<void(ShowResult)> callback_;
    std::vector<std::pair<std::function<void(ShowResult)>, ShowResult>> results_;
    GameObject* panel_ = nullptr;
    Text* countdown_ = nullptr;
    class PanelLink* link_ = nullptr;
};

}  // namespace cp
