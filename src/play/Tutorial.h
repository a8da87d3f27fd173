#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class GameObject;
class Image;
}  // namespace cp

namespace carpark {

/// The five-page picture tutorial of level 0, laid over the frozen, silent game.
///
/// Start-up order matters: the bays, the stage script and the car's controls set time scale and
/// volume to 1 in their start-ups. This component starts after all of them (execution order
/// kExecutionOrder; lower runs earlier), so level 0 really starts frozen behind page 1.
class Tutorial : public cp::Component {
public:
    static constexpr int kExecutionOrder = 10000;

    std::vector<cp::Image*> menu;
    std::vector<cp::Image*> tutorial1, tutorial2, tutorial3, tutorial4, tutorial5;
    /// 1 once dismissed or not needed; 0 while it holds the game frozen.
    int32_t time = 0;
    /// Page step: 0 on page 1 (and again on page 5), 1 on page 2, 2 on page 3, 3 on page 4.
    int32_t nxt = 0;
    cp::GameObject* TutorialSelf = nullptr;

    Tutorial() { SetExecutionOrder(kExecutionOrder); }

    void Start() override;
    // Page buttons; each acts only on its own page.
    void Next1();
    void Next2();
    void Next3();
    void Next4();
    /// Button of page 5: start driving.
    void STartOK();
    /// Closes the overlay from any page and starts the game.
    void Close();
};

}  // namespace carpark
