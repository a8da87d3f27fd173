#include "vehicle/ParkingSensors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "core/Keys.h"
#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "vehicle/CarUserControl.h"

namespace carpark {

namespace sensors {

int Bars(float gap) {
    if (!(gap < kRange)) return 0;
    if (gap < kSteady) return kBars;
    // The rest of the range in equal steps, the far one green.
    const float step = (kRange - kSteady) / static_cast<float>(kBars - 1);
    return kBars - 1 - static_cast<int>((gap - kSteady) / step);
}

float BeepPeriod(float gap) {
    if (!(gap < kRange)) return kNone;
    if (gap < kSteady) return 0.0f;
    const float t = (gap - kSteady) / (kRange - kSteady);
    return kFastestBeep + (kSlowestBeep - kFastestBeep) * t;
}

}  // namespace sensors

namespace {

// Corner casts fan out so a pillar off the corner is seen before the wing meets it.
constexpr float kFan = 0.42f;  // radians, about 24 degrees
// Two heights: one at the middle of the body (a ray under a parked car's sill would miss it), one
// under a kerb's top.
constexpr float kKerbHeight = 0.1f;
// Casts start this far inside the bumper, so a wall already touching it still counts.
constexpr float kInset = 0.1f;
// A hit this steep is the ground or a ramp under the car, not something in its way.
constexpr float kGroundNormal = 0.7f;
// Metres the second round of casts can reach past the first round's box: where the body leans,
// the low casts' far ends lie a little beyond the high ones'.
constexpr float kRoundsApart = 0.15f;

const cp::Color kBarColours[sensors::kBars] = {{0.25f, 0.85f, 0.3f, 1.0f},
                                               {0.95f, 0.85f, 0.2f, 1.0f},
                                               {1.0f, 0.55f, 0.1f, 1.0f},
                                               {0.95f, 0.15f, 0.1f, 1.0f}};
const cp::Color kBarUnlit{0.1f, 0.1f, 0.12f, 0.45f};

}  // namespace

float ParkingSensors::Nearest() const {
    const int gear = prefs().GetInt(keys::Drivesel);
    float n = sensors::kNone;
    if (gear >= 0) n = std::min(n, *std::min_element(front.begin(), front.end()));
    if (gear <= 0) n = std::min(n, *std::min_element(rear.begin(), rear.end()));
    return n;
}

bool ParkingSensors::Working() const {
    if (prefs().GetInt(keys::Sensors) != 0) return false;
    if (controls_ && (controls_->EngineON != 1 || std::fabs(controls_->speed) > sensors::kParkingSpeed)) return false;
    return true;
}

void ParkingSensors::Start() {
    controls_ = gameObject().GetComponent<CarUserControl>();
    if (const auto* shell = gameObject().GetComponent<cp::BoxCollider>()) {
        half_ = shell->size() * 0.5f;
        centre_ = shell->center();
    }
    Clear();
}

void ParkingSensors::FixedUpdate() {
    if (!Working()) {
        front.fill(sensors::kNone);
        rear.fill(sensors::kNone);
        phase_ = 0;
        return;
    }
    // The ends answer in turn, each every fourth step (12.5 times a second, about as often as a
    // bumper's sensors ping): at parking speed the car moves a few centimetres between answers,
    // well inside a bar's 40 cm and the beeps' rhythm, for a quarter of the casts.
    if (phase_ % (kStepsPerEnd / 2) == 0) Sense(phase_ == 0);
    phase_ = (phase_ + 1) % kStepsPerEnd;
}

void ParkingSensors::Sense(bool frontEnd) {
    const cp::PhysicsWorld& physics = cp::PhysicsOf(scene());
    const cp::Rigidbody* body = gameObject().GetComponent<cp::Rigidbody>();
    const cp::Transform& t = transform();
    // Three sensors at the end: each casts out at body height and down to the ground under the
    // bumper, then, where the springs hold the bumper over the ground, out again just over it.
    // All the casts lie round one bumper: each of the two rounds is one look-up of the world.
    constexpr size_t kSensors = 3;
    const float dir = frontEnd ? 1.0f : -1.0f;
    std::array<cp::Vec3, kSensors> out;
    std::array<cp::Ray, 2 * kSensors> first;
    for (size_t i = 0; i < kSensors; ++i) {
        const float side = static_cast<float>(static_cast<int>(i) - 1);  // -1 left, 0 middle, 1 right
        const cp::Vec3 local{side * std::sin(kFan), 0.0f, dir * (side == 0.0f ? 1.0f : std::cos(kFan))};
        out[i] = t.TransformDirection(local);
        const cp::Vec3 high =
            t.TransformPoint({centre_.x + side * half_.x * 0.8f, centre_.y, centre_.z + dir * (half_.z - kInset)});
        first[2 * i] = {high, out[i], sensors::kRange + kInset};
        first[2 * i + 1] = {high, -t.up(), centre_.y + 1.0f};
    }
    std::array<cp::RaycastHit, 2 * kSensors> hits;
    // The second round lies inside the first's box but for the body's lean: the first round's
    // look-up is kept with a little room round it.
    around_.kept = false;
    around_.margin = kRoundsApart;
    const uint32_t met = physics.Raycasts(first, hits, body, around_);
    std::array<float, kSensors> best;
    best.fill(sensors::kNone);
    auto take = [&](size_t i, const cp::RaycastHit& hit) {
        if (hit.normal.y <= kGroundNormal) best[i] = std::min(best[i], std::max(0.0f, hit.distance - kInset));
    };
    std::array<cp::Ray, kSensors> low;
    std::array<size_t, kSensors> lowOf{};
    size_t lows = 0;
    for (size_t i = 0; i < kSensors; ++i) {
        if (met & (1u << (2 * i))) take(i, hits[2 * i]);
        const cp::RaycastHit& ground = hits[2 * i + 1];
        if ((met & (1u << (2 * i + 1))) && ground.distance > kKerbHeight) {
            low[lows] = {ground.point + t.up() * kKerbHeight, out[i], sensors::kRange + kInset};
            lowOf[lows++] = i;
        }
    }
    std::array<cp::RaycastHit, kSensors> lowHits;
    const uint32_t lowMet = physics.Raycasts(std::span(low.data(), lows), std::span(lowHits.data(), lows), body, around_);
    for (size_t k = 0; k < lows; ++k)
        if (lowMet & (1u << k)) take(lowOf[k], lowHits[k]);
    Gaps& gaps = frontEnd ? front : rear;
    for (size_t i = 0; i < kSensors; ++i) gaps[i] = best[i] < sensors::kRange ? best[i] : sensors::kNone;
}

void ParkingSensors::Update() {
    if (!Working()) {
        Clear();
        return;
    }
    Sound(Nearest());
    Show();
}

void ParkingSensors::OnDisable() { Clear(); }

void ParkingSensors::Sound(float gap) {
    const float period = sensors::BeepPeriod(gap);
    if (tone && period == 0.0f) {
        if (!tone->isPlaying()) tone->Play();
        sinceBeep_ = 0.0f;
        return;
    }
    if (tone && tone->isPlaying()) tone->Stop();
    if (period == sensors::kNone) {
        // The first beep of a new approach comes at once.
        sinceBeep_ = sensors::kSlowestBeep;
        return;
    }
    sinceBeep_ += time().deltaTime();
    if (sinceBeep_ >= period) {
        sinceBeep_ = 0.0f;
        if (beep) beep->Play();
    }
}

void ParkingSensors::Show() {
    // The bars change only with an answer: they are painted again only then.
    if (!painted_ || front != paintedFront_ || rear != paintedRear_) {
        paintedAny_ = false;
        for (int end = 0; end < 2; ++end) {
            const Gaps& gaps = end == 0 ? front : rear;
            for (size_t s = 0; s < 3; ++s) {
                const int lit = sensors::Bars(gaps[s]);
                paintedAny_ = paintedAny_ || lit > 0;
                for (int k = 0; k < sensors::kBars; ++k)
                    if (cp::Image* bar = bars[static_cast<size_t>(end)][s][static_cast<size_t>(k)])
                        bar->color = k < lit ? kBarColours[k] : kBarUnlit;
            }
        }
        painted_ = true;
        paintedFront_ = front;
        paintedRear_ = rear;
    }
    if (panel && panel->activeSelf() != paintedAny_) panel->SetActive(paintedAny_);
}

void ParkingSensors::Clear() {
    front.fill(sensors::kNone);
    rear.fill(sensors::kNone);
    painted_ = false;
    if (tone && tone->isPlaying()) tone->Stop();
    sinceBeep_ = sensors::kSlowestBeep;
    if (panel && panel->activeSelf()) panel->SetActive(false);
}

}  // namespace carpark
