#pragma once
#include <cstdint>

#include "platform/engine/Component.h"

namespace cp {
class Animator;
class GameObject;
}  // namespace cp

namespace carpark {

class B1;
class B2;
class B3;
class B4;
class Audio_Coin;

/// A parking bay: parked in the first fixed step in which all four corner sensors are occupied,
/// once per scene. Completing it pays 15 XP into the level tallies, lowers "Parkleft" and raises
/// "NextP" (which reveals the next bay of a sequenced level).
///
/// Start-up zeroes the level tallies, so every bay must be active when the level loads (the stage
/// script hides the later ones afterwards) and none may start later in the level.
class Parkingspot : public cp::Component {
public:
    static constexpr int32_t kXpPerBay = 15;

    B1* b1 = nullptr;
    B2* b2 = nullptr;
    B3* b3 = nullptr;
    B4* b4 = nullptr;
    /// 1 between detection and payment inside the step of completion, otherwise 0.
    int32_t getXp = 0;
    /// 0 while open, 1 once completed; never back to 0 within a scene.
    int32_t Parked = 0;
    /// Gate or sign; its bool "open" is toggled on completion.
    cp::Animator* anim = nullptr;
    cp::GameObject* Arrow = nullptr;
    cp::GameObject* Cube = nullptr;
    Audio_Coin* coin = nullptr;

    void Start() override;
    void FixedUpdate() override;

    /// True when all four corners report occupancy (b1 to b4, stopping at the first that does not).
    bool CheckParking() const;

private:
    void Complete();
    mutable bool faultLogged_ = false;  // a missing sensor is reported once per bay
};

}  // namespace carpark
