#pragma once
// A light demonstration with its own on-screen buttons: front, tail, brake and reverse lights,
// and blinking indicators.
#include <memory>

#include "platform/engine/Component.h"

namespace cp {
class GameObject;
struct Material;
}  // namespace cp

namespace carpark {

class LightEffects : public cp::Component {
public:
    bool on = false;   ///< right indicator active
    bool on2 = false;  ///< left indicator active
    bool on3 = false;  ///< both indicators active
    bool BrakeL = false, ReverseL = false, FrontL = false, TailL = false, IndicatorL = false, IndicatorR = false;
    cp::GameObject* FL = nullptr;
    cp::GameObject* BL = nullptr;
    cp::GameObject* TL = nullptr;
    cp::GameObject* RL = nullptr;
    cp::GameObject* IL = nullptr;
    cp::GameObject* IR = nullptr;
    std::shared_ptr<cp::Material> FLM, TLM, RLM, ILM, IRM;
    float timer = 0.5f, timer2 = 0.5f, btimer = 0.5f, btimer2 = 0.5f;  // seconds

    static constexpr float kBlinkHalfPeriod = 0.5f;  // seconds on, then off

    void Start() override;
    void Update() override;
    void OnGUI() override;
};

}  // namespace carpark
