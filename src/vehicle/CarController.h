#pragma once
// The drive model: turns steering, accelerator, foot brake and handbrake into wheel torques,
// steer angles and corrections on the car's body, once per physics step.
#include <array>
#include <span>
#include <vector>

#include "core/CarDriveType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cp {
class WheelCollider;
class WheelEffects;
class Rigidbody;
class Image;
class GameObject;
}  // namespace cp

namespace carpark {

enum class SpeedType : int { MPH = 0, KPH = 1 };

/// Slots 0 and 1 are the steered front pair, 2 and 3 the rear pair.
class CarController : public cp::Component {
public:
    static constexpr float kMphPerMps = 2.23693629f;
    static constexpr float kKphPerMps = 3.6f;

    CarDriveType m_CarDriveType = CarDriveType::FourWheelDrive;
    std::array<cp::WheelCollider*, 4> m_WheelColliders{};
    std::array<cp::GameObject*, 4> m_WheelMeshes{};
    std::array<cp::WheelEffects*, 4> m_WheelEffects{};
    cp::Vec3 m_CentreOfMassOffset{};            // car's local space, metres
    float m_MaximumSteerAngle = 30.0f;          // degrees
    float m_SteerHelper = 0.6f;                 // 0..1
    float m_TractionControl = 1.0f;             // 0 or 1 in play
    float m_FullTorqueOverAllWheels = 1500.0f;  // N·m, the drive torque ceiling
    float m_ReverseTorque = 300.0f;             // N·m on each driven wheel
    /// A reverse gear's top speed, in m_SpeedType units: reverse torque fades out towards it.
    float m_ReverseTopspeed = 20.0f;
    /// Engine braking off both pedals: N·m over the driven wheels against the way the car rolls,
    /// fading out below a walking pace so that it stops the car and never turns it back.
    float m_EngineBraking = 0.0f;
    float m_MaxHandbrakeTorque = 0.0f;  // N·m, set at start
    float m_Downforce = 100.0f;         // N per m/s
    SpeedType m_SpeedType = SpeedType::MPH;
    float m_Topspeed = 100.0f;  // in m_SpeedType units
    int NoOfGears = 5;
    float m_RevRangeBoundary = 1.0f;
    float m_SlipLimit = 0.3f;
    float m_BrakeTorque = 20000.0f;  // N·m
    float m_SteerAngle = 0.0f;       // degrees
    int m_GearNum = 0;
    float m_GearFactor = 0.0f;
    float m_OldRotation = 0.0f;    // yaw, degrees
    float m_CurrentTorque = 0.0f;  // N·m after traction control
    cp::Rigidbody* m_Rigidbody = nullptr;
    float Sport = 0.0f;  // flag, 0 or 1
    float StartPower = 0.0f;
    std::vector<cp::Image*> SportRed;
    float SportOk = 0.0f;  // Sport, published once per frame

    /// Miles per hour whatever m_SpeedType says.
    float CurrentSpeed() const;
    float MaxSpeed() const { return m_Topspeed; }
    float CurrentSteerAngle() const { return m_SteerAngle; }
    float Revs() const { return revs_; }
    float AccelInput() const { return accelInput_; }
    float BrakeInput() const { return brakeInput_; }

    /// One physics step of driving; called once per step by the driver controls.
    void Move(float steering, float accel, float footbrake, float handbrake);
    void SportOnOff();

    void Start() override;
    void Update() override;

    static float CurveFactor(float x) { return 1.0f - (1.0f - x) * (1.0f - x); }
    static float ULerp(float a, float b, float t) { return (1.0f - t) * a + t * b; }

    /// Whether the drive type turns the wheel in a slot.
    bool Driven(size_t slot) const;
    /// Traction control's new current torque after one step, from the forward slips of the wheels
    /// it reads (wheelspin positive), in slot order.
    static float TractionStep(float torque, std::span<const float> slips, float slipLimit, float strength, float ceiling);

private:
    bool RigComplete();
    void SteerHelper();
    void ApplyDrive(float accel, float footbrake);
    void CapSpeed();
    void GearChanging();
    void CalculateGearFactor();
    void CalculateRevs();
    void AddDownForce();
    void CheckForWheelSpin();
    void TractionControl();
    bool AnySkidSoundPlaying() const;

    float revs_ = 0.0f;
    float accelInput_ = 0.0f;
    float brakeInput_ = 0.0f;
};

}  // namespace carpark
