#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Render.h"
#include "platform/services/WheelEffects.h"
#include "platform/ui/Image.h"

namespace carpark {

namespace {
// The largest finite float: a handbrake of 1 locks any wheel.
constexpr float kLockTorque = 3.4028235e38f;
}  // namespace

float CarController::CurrentSpeed() const { return m_Rigidbody ? m_Rigidbody->velocity().Length() * kMphPerMps : 0.0f; }

bool CarController::RigComplete() {
    for (size_t i = 0; i < 4; ++i)
        if (!m_WheelColliders[i] || !m_WheelMeshes[i] || !m_WheelEffects[i]) {
            log().ErrorOnce("CarController.rig." + gameObject().name(),
                            "CarController on '" + gameObject().name() +
                                "': a wheel, wheel object or skid effect is missing");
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
    // The car starts with all its torque; traction control takes away what the wheels cannot put
    // down. (Starting from none, a powerful car crawled for its first seconds of every level.)
    m_CurrentTorque = m_FullTorqueOverAllWheels;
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

    // The drawn wheels follow their colliders; with nothing drawing (a headless run) they are
    // left where they are, as nothing else reads them.
    if (!engine().renderer().headless())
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
    const float yaw = transform().rotation().Yaw();
    // The guard skips the step in which the yaw wraps between 360 and 0.
    if (std::fabs(m_OldRotation - yaw) < 10.0f) {
        const float turnAdjust = (yaw - m_OldRotation) * m_SteerHelper;
        const cp::Quat velRotation = cp::Quat::AngleAxis(turnAdjust, cp::Vec3::Up());
        m_Rigidbody->SetVelocity(velRotation * m_Rigidbody->velocity());
    }
    m_OldRotation = yaw;
}

bool CarController::Driven(size_t slot) const {
    switch (m_CarDriveType) {
        case CarDriveType::FourWheelDrive: return true;
        case CarDriveType::FrontWheelDrive: return slot < 2;
        case CarDriveType::RearWheelDrive: return slot >= 2;
    }
    return false;
}

void CarController::ApplyDrive(float accel, float footbrake) {
    int driven = 0;
    for (size_t i = 0; i < 4; ++i) driven += Driven(i) ? 1 : 0;
    if (driven == 0) return;
    // Only the driven wheels are turned by the engine: a wheel it does not reach keeps no
    // torque from an earlier step.
    const float thrustTorque = accel * (m_CurrentTorque / static_cast<float>(driven));
    for (size_t i = 0; i < 4; ++i) m_WheelColliders[i]->motorTorque = Driven(i) ? thrustTorque : 0.0f;

    const cp::Vec3 velocity = m_Rigidbody->velocity();
    const float forwardSpeed = cp::Dot(velocity, transform().forward());  // m/s
    const bool rollingForward = CurrentSpeed() > 5.0f && cp::Angle(transform().forward(), velocity) < 50.0f;
    // A reverse gear runs out of revs: its push fades over the last tenth of its top speed.
    const float unit = m_SpeedType == SpeedType::KPH ? kKphPerMps : kMphPerMps;
    const float backwards = std::max(-forwardSpeed, 0.0f) * unit;
    const float reverseShare = m_ReverseTopspeed > 0.0f
                                   ? std::clamp((m_ReverseTopspeed - backwards) / (0.1f * m_ReverseTopspeed), 0.0f, 1.0f)
                                   : 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        cp::WheelCollider* w = m_WheelColliders[i];
        if (rollingForward) {
            w->brakeTorque = m_BrakeTorque * footbrake;
        } else if (footbrake > 0.0f) {
            w->brakeTorque = 0.0f;
            if (Driven(i)) w->motorTorque = -m_ReverseTorque * footbrake * reverseShare;
        }
    }

    // Off both pedals the engine holds the driven wheels back, as a car in gear slows when the
    // driver lifts off.
    if (accel == 0.0f && footbrake == 0.0f && m_EngineBraking > 0.0f) {
        constexpr float kFadeSpeed = 1.5f;  // m/s
        const float hold =
            -m_EngineBraking * std::clamp(forwardSpeed / kFadeSpeed, -1.0f, 1.0f) / static_cast<float>(driven);
        for (size_t i = 0; i < 4; ++i)
            if (Driven(i)) m_WheelColliders[i]->motorTorque = hold;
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
    // The wheels whose slip is read: all four, or the rear pair for both two-wheel layouts.
    std::array<float, 4> slips{};
    size_t read = 0;
    auto slipOf = [](cp::WheelCollider* w) {
        cp::WheelHit hit;
        w->GetGroundHit(hit);
        return hit.forwardSlip;
    };
    switch (m_CarDriveType) {
        case CarDriveType::FourWheelDrive:
            for (cp::WheelCollider* w : m_WheelColliders) slips[read++] = slipOf(w);
            break;
        case CarDriveType::RearWheelDrive:
        case CarDriveType::FrontWheelDrive:
            slips[read++] = slipOf(m_WheelColliders[2]);
            slips[read++] = slipOf(m_WheelColliders[3]);
            break;
    }
    m_CurrentTorque = TractionStep(m_CurrentTorque, std::span<const float>(slips.data(), read), m_SlipLimit,
                                   m_TractionControl, m_FullTorqueOverAllWheels);
}

float CarController::TractionStep(float torque, std::span<const float> slips, float slipLimit, float strength,
                                  float ceiling) {
    // Switched off, traction control makes no cuts: the engine gives all it has.
    if (strength == 0.0f) return ceiling;
    // While one wheel spins, the others' grip adds nothing: else two spinning wheels and two
    // gripping ones cancel out, and the spinning pair spins on for good.
    bool spinning = false;
    for (float slip : slips) spinning = spinning || slip >= slipLimit;
    for (float slip : slips) {
        if (slip >= slipLimit && torque >= 0.0f) {
            torque -= 10.0f * strength;
        } else {
            if (slip >= slipLimit || !spinning) torque += 10.0f * strength;
            if (torque > ceiling) torque = ceiling;
        }
    }
    return torque;
}

}  // namespace carpark
