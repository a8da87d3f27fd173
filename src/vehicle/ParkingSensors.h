#pragma once
// Parking sensors: short casts out of the front and rear bumpers find walls, cars and kerbs (the
// two ends in turn, each every fourth fixed step); the nearest gap in the direction of travel
// beeps faster as it closes (a steady tone under 30 cm), and an arc of bars at each end of a
// small car on the screen shows every gap.
#include <array>
#include <limits>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace cp {
class AudioSource;
class GameObject;
class Image;
}  // namespace cp

namespace carpark {

class CarUserControl;

namespace sensors {
inline constexpr float kNone = std::numeric_limits<float>::infinity();
inline constexpr float kRange = 1.5f;         ///< metres: nothing further is reported
inline constexpr float kSteady = 0.3f;        ///< under this the beeps run into one tone
inline constexpr float kSlowestBeep = 0.75f;  ///< seconds between beeps at the edge of the range
inline constexpr float kFastestBeep = 0.12f;  ///< ... and just outside the steady tone
/// Sensing only at parking speeds: passing a row of parked cars at 30 km/h is not parking.
inline constexpr float kParkingSpeed = 15.0f / 3.6f;  // m/s
inline constexpr int kBars = 4;                       ///< bars of each sector, outer (green) to inner (red)

/// Bars lit for a gap: 0 out of range, up to `kBars` under `kSteady`.
int Bars(float gap);
/// Seconds between beeps for a gap: `kNone` when silent, 0 for the steady tone.
float BeepPeriod(float gap);
}  // namespace sensors

class ParkingSensors : public cp::Component {
public:
    /// Gaps in metres from the bumper, left corner, middle, right corner; `sensors::kNone` when clear.
    using Gaps = std::array<float, 3>;
    Gaps front{sensors::kNone, sensors::kNone, sensors::kNone};
    Gaps rear{sensors::kNone, sensors::kNone, sensors::kNone};

    cp::AudioSource* beep = nullptr;  ///< one blip
    cp::AudioSource* tone = nullptr;  ///< looped, under `kSteady`
    /// The on-screen sensor panel, shown only while something is in range, and its bars:
    /// [end: front, rear][sector: left, middle, right][bar: outer to inner].
    cp::GameObject* panel = nullptr;
    std::array<std::array<std::array<cp::Image*, sensors::kBars>, 3>, 2> bars{};

    /// The nearest gap of the end the selector drives towards (both in neutral).
    float Nearest() const;
    /// Whether the sensors work now: switched on in the settings, engine running, parking speed.
    bool Working() const;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

private:
    /// The casts of one end (the front or the rear bumper) and its gaps.
    void Sense(bool frontEnd);
    void Sound(float gap);
    void Show();
    void Clear();

    CarUserControl* controls_ = nullptr;
    cp::Vec3 half_{0.9f, 0.7f, 2.2f};  // the body's half extents
    cp::Vec3 centre_{};                // and its centre, in the car's space
    float sinceBeep_ = 0.0f;
    static constexpr int kStepsPerEnd = 4;  // fixed steps between two answers of one end
    // The gaps the bars were last painted for, and whether any bar was lit.
    bool painted_ = false, paintedAny_ = false;
    Gaps paintedFront_{}, paintedRear_{};
    int phase_ = 0;                     // 0: the front senses this step, half way: the rear
    cp::PhysicsWorld::RayArea around_;  // kept between a step's two rounds of casts
};

}  // namespace carpark
