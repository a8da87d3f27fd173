#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class AudioSource;
class GameObject;
class Image;
class Text;
}  // namespace cp

namespace carpark {

/// The level-complete screen. Opens when "Parkleft" is exactly 0: freezes the game, rates the run
/// with 0 to 3 stars, stores the best rating and pays for it, counts the level's XP up one per
/// rendered frame, then adds it to the lifetime totals (a full bar of 250 raises the player level
/// and pays 500 coins). Also hosts the rating prompt. Inert in free roam.
class LevelPassed : public cp::Component {
public:
    /// Configuration key of the store page, and the address used when it is not configured.
    static constexpr float kBarPerLevel = 250.0f;
    static constexpr int32_t kLevelUpCoins = 500;

    /// On-screen XP counter, 0 up to the level's "CurrXP".
    int32_t XP = 0;
    /// Found by name at start-up: "TotalXP".
    cp::Text* Xptext = nullptr;
    /// Found by name at start-up: "TotalStars".
    cp::Text* Starstext = nullptr;
    /// "Parkleft" as of this frame; 0 = level complete.
    float Win = 1.0f;
    std::vector<cp::Image*> Menu;
    /// 1 in the frame in which the totals are to be stored.
    int32_t i = 0;
    // Lifetime values as stored when the level started.
    int32_t TotalXP = 0;
    float TotalXPbar = 0.0f;
    int32_t Level = 0;  ///< "PLevel"
    // Found by name at start-up: "Star1", "Star2", "Star3".
    cp::Image* Star1 = nullptr;
    cp::Image* Star2 = nullptr;
    cp::Image* Star3 = nullptr;
    /// "Level" as stored when the level started.
    int32_t CurrentLevel = 0;
    /// Set to 1 by the scene (an animation, say) to go on to the next level without the button.
    int32_t z = 0;
    /// The rating prompt panel.
    cp::GameObject* Enjoy = nullptr;
    /// Played once as the screen opens (it plays through the freeze: the interface's sound).
    cp::AudioSource* sting = nullptr;

    void Start() override;
    void Update() override;
    /// Leaving the screen before the count-up has finished still adds the level's XP to the totals.
    void OnDestroy() override;

    /// Goes on to the next level: requests `Sceneindex`, stores the next level number, then requests
    /// a reload of this scene. The newer request wins, so the level scene reloads with the new number.
    void NextLevel(int Sceneindex);
    /// Hides the panel and restores time and sound; the next frame shows it again until the scene changes.
    void MenuButton();
    // Rating prompt buttons.
    void YesRate();
    void NotYet();
    void DontAsk();

    /// Stars for a run: health decides between {2,3} and {0,1}, time left decides within.
    static int StarsFor(int32_t tleft, float health);

private:
    void Rate();
    void StoreTotals(int32_t levelXp, float levelBar);
    bool inert_ = false;
    bool rated_ = false;    // rating and its coins: once per completion
    bool counted_ = false;  // totals and the level-up bonus: once per completion
    // The level's XP as it stood when the panel opened: the count-up is only a display.
    int32_t xpAtCompletion_ = 0;
    float barAtCompletion_ = 0.0f;
};

}  // namespace carpark
