#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/services/Ads.h"

namespace cp {
class Engine;
}

namespace carpark {

/// The gift button of the menu: 500 coins per finished video, a 600 s cool-down after every
/// second one. The cool-down lives in the store ("Rad", "RadDone", "RewAD").
class AdRewardManager : public cp::Component {
public:
    static constexpr int kCoinsPerVideo = 500;
    static constexpr float kCooldownSeconds = 600.0f;

    AdRewardManager();
    ~AdRewardManager() override;

    /// Resumes a cool-down interrupted by a scene change or by quitting.
    void Start() override;
    /// Ends the cool-down once "Rad" is 0 or less.
    void Update() override;
    void OnDestroy() override;

    /// The gift button: shows a video when one is ready, otherwise does nothing.
    void ShowRewardedAd();
    void HandleShowResult(cp::ShowResult result);

private:
    std::shared_ptr<bool> alive_;
};

/// Pays a gift video's result into the store. `startTimer` starts the cool-down routine; when the
/// menu that asked is gone it is empty, and the next menu start resumes the cool-down from "RadDone".
void ApplyGiftResult(cp::Engine& engine, cp::ShowResult result, const std::function<void()>& startTimer);

}  // namespace carpark
