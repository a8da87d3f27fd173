#pragma once
// The driver controls of the player's car: turns the driving screen into the drive model's inputs
// once per physics step, keeps the dashboard in step, and carries the car's health, fuel display,
// lights and horn.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace cp {
class Rigidbody;
class Image;
class Text;
class Light;
class GameObject;
}  // namespace cp

namespace carpark {

class CarController;
class CarAudio;
class AudioEngineStart;
class Audio_Gearshift;
class Audio_Hazards;
class Audio_Horn;

class CarUserControl : public cp::Component {
public:
    // ---- driving ----
    CarController* m_Car = nullptr;
    int input = 0;           ///< "Drivesel" sampled when the accelerator went down; 0 after a release
    float handbrake = 0.0f;  ///< 1 while the brake pedal is held
    cp::Rigidbody* m_Rigidbody = nullptr;
    float speed = 0.0f;  ///< m/s, refreshed every step
    int SteeringSelect = 0;
    int EngineON = 0;
    std::vector<cp::GameObject*> SteeringWheel;
    std::vector<cp::GameObject*> SteeringArrows;
    std::vector<cp::Image*> StartEngine, GasPedal, Selectors, D, R, TCSok, TCSno;
    CarAudio* enginesound = nullptr;
    AudioEngineStart* enginestart = nullptr;
    Audio_Gearshift* gearsound = nullptr;
    /// Sees, and may replace, the steering fed to the drive model each step (a replay records it
    /// and plays it back); wired by the scene.
    std::function<float(float)> steeringTap;

    // ---- condition ----
    float Healthammount = 100.0f;
    static constexpr int MAX_HEALTH = 100;
    int HealthConsumption = 20;
    cp::Image* HealthBar = nullptr;
    cp::Image* Star1 = nullptr;
    cp::Image* Star2 = nullptr;
    cp::Image* Star3 = nullptr;
    cp::Text* XPtext = nullptr;

    // ---- fuel display ----
    std::vector<cp::Image*> GasWarning, GasWarningPre;

    // ---- lights and horn ----
    std::vector<cp::Light*> brakelights, reverselights, turnSignalLEFT, turnSignalRIGHT, Hazards, beamlow, beamHigh;
    std::vector<cp::Image*> LeftLight, RightLight, hazardLights, beamON, HbeamON;
    Audio_Hazards* hazardsound = nullptr;
    Audio_Horn* horn = nullptr;

    // ---- operations bound to the driving screen ----
    void Forward();
    /// Both pedals released at once.
    void PointerUp();
    /// The accelerator (or the reverse button) released: no drive, "Acc" 0; a held brake stays.
    void AcceleratorUp();
    void Brakes();
    /// The brake pedal released: the brake and the brake lights off; a held accelerator stays.
    void BrakeUp();
    void Drive();
    void Backward();
    void TCS();
    void StartEngineSound();
    void RefillGasTank();
    void SignalLEFT();
    void SignalRIGHT();
    void SignalHAZARDS();
    void BEAM();
    void HighBeamPressed();
    void HighBeamDePressed();
    void beep();
    void StopBeep();

    /// The loss check: "Lost" = 1 once the health is gone.
    void Lost();
    /// Subtracts only when the health covers the amount.
    void HealthUsage(int amount);
    float HealthNormalized() const { return Healthammount / static_cast<float>(MAX_HEALTH); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const cp::Collision& collision) override;

private:
    void StarPreview();
    void XpCounter();
    std::string xpShown_;  // the XP read-out's text, and the number it was made from
    int32_t xpOf_ = 0;
    void ApplySteeringMode();
    /// The steering wheel or the arrows, as `SteeringSelect` says (other values leave them).
    void ShowSteeringControls();
    void EngineDisplay();
    void FuelWarnings();
    void HealthDisplay();
};

}  // namespace carpark
