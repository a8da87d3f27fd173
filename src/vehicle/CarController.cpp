#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/services/WheelEffects.h"
#include "platform/ui/Image.h"

namespace carpark {

namespace {
// The largest finite float: a handbrake of 1 locks any wheel.
constexpr float kLockTorque = 3.4028235e38f;
}  // namespace

float CarController::CurrentSpeed() const {
    return m_Rigidbody ? m_Rigidbody->velocity().Length() * kMphPerMps : 0.0f;
}

bool CarController::RigComplete() {
    for (size_t i = 0; i < 4; ++i)
        if (!m_WheelColliders[i] || !m_WheelMeshes[i] || !m_WheelEffects[i]) {
            log().ErrorOnce("CarController.rig." + gameObject().name(),
                            "CarController on '" + gameObject().name() + "': a wheel, wheel object or skid effect is missing");
            return false;
        }
    if (!m_Rigidbody) {
        log().ErrorOnce("CarController.body." + gameObject().name(),
                        "CarController on '" + gameObject().name() + "': the car has no rigid body");
        return false;
    }
    return true;
}

void CarController::Start() {
    cp::Rigidbody* own = gameObject().GetComponent<cp::Rigidbody>();
    cp::Rigidbody* carrier = m_WheelColliders[0] ? m_WheelColliders[0]->attachedRigidbody() : nullptr;
    if (!carrier) carrier = own;
    if (carrier) carrier->SetCenterOfMass(m_CentreOfMassOffset);
    m_MaxHandbrakeTorque = kLockTorque;
    m_Rigidbody = own;
    // Traction control is already on, so the car starts with no torque and gains it step by step.
    m_CurrentTorque = m_FullTorqueOverAllWheels - (m_TractionControl * m_FullTorqueOverAllWheels);
    StartPower = m_FullTorqueOverAllWheels;
}

void CarController::Update() {
    if (!m_Rigidbody) return;
    CapSpeed();
    if (Sport == 0.0f) m_FullTorqueOverAllWheels = StartPower;
    if (Sport == 1.0f) m_FullTorqueOverAllWheels = StartPower * 1.65f;
    SportOk = Sport;
}

void CarController::SportOnOff() {
    if (Sport == 0.0f) {
        for (cp::Image* img : SportRed)
            if (img) img->SetEnabled(true);
        Sport = 1.0f;
    } else {
        for (cp::Image* img : SportRed)
            if (img) img->SetEnabled(false);
        Sport = 0.0f;
    }
}

void CarController::Move(float steering, float accel, float footbrake, float handbrake) {
    if (!RigComplete()) return;

    for (size_t i = 0; i < 4; ++i) {
        cp::Vec3 p;
        cp::Quat q;
        m_WheelColliders[i]->GetWorldPose(p, q);
        m_WheelMeshes[i]->transform().SetPositionAndRotation(p, q);
    }

    steering = std::clamp(steering, -1.0f, 1.0f);
    accelInput_ = accel = std::clamp(accel, 0.0f, 1.0f);
    brakeInput_ = footbrake = -1.0f * std::clamp(footbrake, -1.0f, 0.0f);
    handbrake = std::clamp(handbrake, 0.0f, 1.0f);

    m_SteerAngle = steering * m_MaximumSteerAngle;
    m_WheelColliders[0]->steerAngle = m_SteerAngle;
    m_WheelColliders[1]->steerAngle = m_SteerAngle;

    SteerHelper();
    ApplyDrive(accel, footbrake);
    CapSpeed();

    // Runs after ApplyDrive: foot-brake torque never outlives the step; the brake pedal stops
    // the car through this input.
    constexpr size_t kOrder[4] = {2, 3, 1, 0};
    const float hb = handbrake > 0.0f ? handbrake * m_MaxHandbrakeTorque : 0.0f;
    for (size_t i : kOrder) m_WheelColliders[i]->brakeTorque = hb;

    CalculateRevs();
    GearChanging();
    AddDownForce();
    CheckForWheelSpin();
    TractionControl();
}

void CarController::SteerHelper() {
    for (cp::WheelCollider* w : m_WheelColliders) {
        cp::WheelHit hit;
        w->GetGroundHit(hit);
        // Off the ground: no grip to turn the travel with.
        if (hit.normal == cp::Vec3::Zero()) return;
    }
    const float yaw = transform().eulerAngles().y;
    // The guard skips the step in which the yaw wraps between 360 and 0.
    if (std::fabs(m_OldRotation - yaw) < 10.0f) {
        const float turnAdjust = (yaw - m_OldRotation) * m_SteerHelper;
        const cp::Quat velRotation = cp::Quat::AngleAxis(turnAdjust, cp::Vec3::Up());
        m_Rigidbody->SetVelocity(velRotation * m_Rigidbody->velocity());
    }
    m_OldRotation = yaw;
}

void CarController::ApplyDrive(float accel, float footbrake) {
    float thrustTorque = 0.0f;
    switch (m_CarDriveType) {
        case CarDriveType::FourWheelDrive:
            thrustTorque = accel * (m_CurrentTorque / 4.0f);
            for (cp::WheelCollider* w : m_WheelColliders) w->motorTorque = thrustTorque;
            break;
        case CarDriveType::FrontWheelDrive:
            thrustTorque = accel * (m_CurrentTorque / 2.0f);
            m_WheelColliders[0]->motorTorque = m_WheelColliders[1]->motorTorque = thrustTorque;
            break;
        case CarDriveType::RearWheelDrive:
            thrustTorque = accel * (m_CurrentTorque / 2.0f);
            m_WheelColliders[3]->motorTorque = thrustTorque;
            m_WheelColliders[2]->motorTorque = thrustTorque;
            break;
    }

    const bool rollingForward = CurrentSpeed() > 5.0f &&
                                cp::Angle(transform().forward(), m_Rigidbody->velocity()) < 50.0f;
    for (cp::WheelCollider* w : m_WheelColliders) {
        if (rollingForward) {
            w->brakeTorque = m_BrakeTorque * footbrake;
        } else if (footbrake > 0.0f) {
            w->brakeTorque = 0.0f;
            w->motorTorque = -m_ReverseTorque * footbrake;
        }
    }
}

void CarController::CapSpeed() {
    const cp::Vec3 v = m_Rigidbody->velocity();
    const float speed = v.Length();
    switch (m_SpeedType) {
        case SpeedType::MPH:
            if (speed * kMphPerMps > m_Topspeed) m_Rigidbody->SetVelocity(v.Normalized() * (m_Topspeed / kMphPerMps));
            break;
        case SpeedType::KPH:
            if (speed * kKphPerMps > m_Topspeed) m_Rigidbody->SetVelocity(v.Normalized() * (m_Topspeed / kKphPerMps));
            break;
    }
}

void CarController::GearChanging() {
    const float f = std::fabs(CurrentSpeed() / MaxSpeed());
    const float upGearLimit = (1.0f / static_cast<float>(NoOfGears)) * static_cast<float>(m_GearNum + 1);
    const float downGearLimit = (1.0f / static_cast<float>(NoOfGears)) * static_cast<float>(m_GearNum);
    if (m_GearNum > 0 && f < downGearLimit) m_GearNum--;
    if (f > upGearLimit && m_GearNum < NoOfGears - 1) m_GearNum++;
}

void CarController::CalculateGearFactor() {
    const float n = static_cast<float>(NoOfGears);
    const float f = 1.0f / n;
    const float target = cp::InverseLerp(f * static_cast<float>(m_GearNum), f * static_cast<float>(m_GearNum + 1),
                                         std::fabs(CurrentSpeed() / MaxSpeed()));
    m_GearFactor = cp::Clamp01(cp::LerpF(m_GearFactor, target, time().deltaTime() * 5.0f));
}

void CarController::CalculateRevs() {
    CalculateGearFactor();
    const float gearNumFactor = static_cast<float>(m_GearNum) / static_cast<float>(NoOfGears);
    const float revsRangeMin = ULerp(0.0f, m_RevRangeBoundary, CurveFactor(gearNumFactor));
    const float revsRangeMax = ULerp(m_RevRangeBoundary, 1.0f, gearNumFactor);
    revs_ = ULerp(revsRangeMin, revsRangeMax, m_GearFactor);
}

void CarController::AddDownForce() {
    cp::Rigidbody* rb = m_WheelColliders[0]->attachedRigidbody();
    if (!rb) rb = m_Rigidbody;
    rb->AddForce(-transform().up() * m_Downforce * rb->velocity().Length());
}

bool CarController::AnySkidSoundPlaying() const {
    for (cp::WheelEffects* e : m_WheelEffects)
        if (e->PlayingAudio()) return true;
    return false;
}

void CarController::CheckForWheelSpin() {
    for (size_t i = 0; i < 4; ++i) {
        cp::WheelHit hit;
        m_WheelColliders[i]->GetGroundHit(hit);
        if (std::fabs(hit.forwardSlip) >= m_SlipLimit || std::fabs(hit.sidewaysSlip) >= m_SlipLimit) {
            m_WheelEffects[i]->EmitTyreSmoke();
            // One skid sound at a time is enough for the whole car.
            if (!AnySkidSoundPlaying()) m_WheelEffects[i]->PlayAudio();
            continue;
        }
        if (m_WheelEffects[i]->PlayingAudio()) m_WheelEffects[i]->StopAudio();
        m_WheelEffects[i]->EndSkidTrail();
    }
}

void CarController::TractionControl() {
    auto slipOf = [](cp::WheelCollider* w) {
        cp::WheelHit hit;
        w->GetGroundHit(hit);
        return hit.forwardSlip;
    };
    switch (m_CarDriveType) {
        case CarDriveType::FourWheelDrive:
            for (cp::WheelCollider* w : m_WheelColliders) AdjustTorque(slipOf(w));
            break;
        case CarDriveType::RearWheelDrive:
        case CarDriveType::FrontWheelDrive:
            // Both two-wheel layouts read the rear pair.
            AdjustTorque(slipOf(m_WheelColliders[2]));
            AdjustTorque(slipOf(m_WheelColliders[3]));
            break;
    }
}

void CarController::AdjustTorque(float forwardSlip) {
    if (forwardSlip >= m_SlipLimit && m_CurrentTorque >= 0.0f) {
        m_CurrentTorque -= 10.0f * m_TractionControl;
    } else {
        m_CurrentTorque += 10.0f * m_TractionControl;
        if (m_CurrentTorque > m_FullTorqueOverAllWheels) m_CurrentTorque = m_FullTorqueOverAllWheels;
    }
}

}  // namespace carpark
