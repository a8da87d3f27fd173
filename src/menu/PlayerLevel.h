#pragma once
#include "platform/engine/Component.h"

namespace cp {
class Text;
class Image;
}  // namespace cp

namespace carpark {

class LeaderboardPanel;

/// Shows lifetime XP, the player level and the bar toward the next level; starts the cloud
/// services and submits "TotalXP" to the leaderboard `HighScore`.
class PlayerLevel : public cp::Component {
public:
    /// Bar points that make one player level.
    static constexpr float MAX_LVL = 250.0f;
    static constexpr const char* kLeaderboard = "HighScore";

    cp::Text* XPtext = nullptr;  ///< "Xptext"
    cp::Text* lvl = nullptr;     ///< "Leveltext"
    cp::Image* LVLBar = nullptr;
    /// The menu's panel; without one the board is handed to the service's Show (a log line).
    LeaderboardPanel* panel = nullptr;
    /// The bar value last shown, 0 .. MAX_LVL.
    float LVL = 0.0f;

    void Start() override;
    /// Once per physics step.
    void FixedUpdate() override;
    void OnDestroy() override;

    /// The leaderboard button: submits the current total, then opens the panel.
    void OpenLeaderB();
    /// Handler of the cloud services' initialisation-complete event.
    void CldOnceInit();

private:
    void Submit();
    int initToken_ = 0;
};

}  // namespace carpark
