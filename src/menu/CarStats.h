#pragma once
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class Text;
class Canvas;
class Image;
class GameObject;
class InputField;
class Animator;
}  // namespace cp

namespace carpark {

class CarSelection;
class AudioEngineStart;

/// The garage panel: the shown car's figures and tank, the select / buy / unlock buttons, the
/// refuel dialog, the coin-shortage panels and the plate editor.
class CarStats : public cp::Component {
public:
    static constexpr int kRefillPrice = 20;  // coins, whatever the amount missing
    static constexpr float kFullTank = 100.0f;

    CarStats();

    // Found at start by object name.
    cp::Text* Power = nullptr;      ///< "Power"
    cp::Text* Torque = nullptr;     ///< "Torque"
    cp::Text* Weight = nullptr;     ///< "Weight"
    cp::Text* Fuel = nullptr;       ///< "Fuel": the consumption label
    cp::Text* FuelLevel = nullptr;  ///< "LevelFuel"
    cp::Text* CoinsText = nullptr;  ///< "CostText"
    cp::Text* CarName = nullptr;    ///< "CarName": what the shown car is called (optional)

    CarSelection* Cs = nullptr;
    std::vector<cp::Canvas*> RefillCanvas;
    std::vector<cp::Canvas*> NotEn;
    std::vector<cp::Image*> Back;
    cp::GameObject* SelectButton = nullptr;
    cp::GameObject* CostButton = nullptr;
    cp::GameObject* Insta = nullptr;
    /// The button that opens the refuel dialog: hidden while the shown car's tank is full.
    cp::GameObject* RefuelOpen = nullptr;
    /// [0] shown while the plate editor is closed, [1] while it is open.
    std::vector<cp::GameObject*> SetPlate;
    std::vector<cp::Canvas*> NoCoins;
    AudioEngineStart* a1 = nullptr;
    AudioEngineStart* a2 = nullptr;
    AudioEngineStart* a3 = nullptr;
    AudioEngineStart* a4 = nullptr;
    AudioEngineStart* a5 = nullptr;
    AudioEngineStart* a6 = nullptr;
    AudioEngineStart* a7 = nullptr;
    cp::GameObject* TouchSensor = nullptr;
    cp::InputField* CustomPlateSet = nullptr;
    /// The plate editor's show/hide animation, boolean "On".
    cp::Animator* InputFAnim = nullptr;

    void Start() override;
    void Update() override;

    void BuyCar();
    void InstaBuy();
    void FbBuy();
    void LikeRefill();
    void LikeRefillClose();
    void Refill();
    void CloseNotEnough();
    void CloseNoCoins();
    /// Opens or closes the plate editor; closing stores the text as typed.
    void InputOn();

private:
    /// Carousel index of the shown car, or -1 (logged once) when the panel has no valid carousel.
    int ShownCar();
    AudioEngineStart* Sound(int n) const;
    void SocialUnlock(bool instagram);
};

}  // namespace carpark
