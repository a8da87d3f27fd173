/*
 * Connects the player's controls and the dashboard to the drive model. Pedal, selector and light
 * handlers only record state, in fields or stored preferences, and switch lamps and sounds; the
 * physics step then reads that state, refreshes the display and makes the one call to
 * CarController::Move. The selector, pedal and fuel values pass through preferences shared with
 * CarFuel, which runs earlier in the same step. Wall hits lower health and XP, and the following
 * step turns spent health into a loss.
 */
#include "vehicle/CarUserControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Keys.h"
#include "core/SoundHolders.h"
#include "core/UiGroups.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/services/CameraShake.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "vehicle/BackButton.h"
#include "vehicle/CarAudio.h"
#include "vehicle/CarController.h"
#include "vehicle/ForwardButton.h"

namespace carpark {

namespace {

void SwitchAll(const std::vector<cp::Light*>& lights, bool on) {
    for (cp::Light* l : lights)
        if (l) l->SetEnabled(on);
}

cp::AudioSource* SourceOf(Audio_Hazards* h) { return h ? h->Sound : nullptr; }

/// Toggles the own set light by light (with the ticking sound and its lamps), then switches the
/// other two sets off without touching the sound.
void ToggleIndicatorSet(const std::vector<cp::Light*>& own, const std::vector<cp::Image*>& ownLamps,
                        const std::vector<cp::Light*>& otherA, const std::vector<cp::Image*>& otherALamps,
                        const std::vector<cp::Light*>& otherB, const std::vector<cp::Image*>& otherBLamps,
                        cp::AudioSource* tick) {
    // Each light flips from its own state, and the lamps and ticking follow the last one handled,
    // so the lights of a set must start alike to stay in step.
    for (cp::Light* l : own) {
        if (!l) continue;
        if (l->enabled()) {
            l->SetEnabled(false);
            if (tick) tick->Stop();
            ui::Enable(ownLamps, false);
        } else {
            l->SetEnabled(true);
            PlayFromStart(tick);
            ui::Enable(ownLamps, true);
        }
    }
    // The three sets share one ticking source. Stopping it here would silence the set just
    // switched on, so only lights and lamps go off.
    for (cp::Light* l : otherA)
        if (l && l->enabled()) {
            l->SetEnabled(false);
            ui::Enable(otherALamps, false);
        }
    for (cp::Light* l : otherB)
        if (l && l->enabled()) {
            l->SetEnabled(false);
            ui::Enable(otherBLamps, false);
        }
}

}  // namespace

void CarUserControl::Awake() {
    time().timeScale = 1.0f;
    m_Car = gameObject().GetComponent<CarController>();
    if (!m_Car) {
        log().ErrorOnce("CarUserControl.car." + gameObject().name(),
                        "CarUserControl on '" + gameObject().name() + "': no CarController on the car");
    } else {
        m_Car->m_TractionControl = 1.0f;
        if (m_Car->m_TractionControl == 1.0f) ui::Enable(TCSok, true);
    }
    Healthammount = 100.0f;
}

// Clears what the last level left in the preferences: XP, the loss flag and the selector, which
// begins in forward.
void CarUserControl::Start() {
    prefs().SetInt(keys::CurrXP, 0);
    prefs().SetInt(keys::Drivesel, 1);
    if (prefs().GetInt(keys::Drivesel) == 1) ui::Enable(D, true);
    time().timeScale = 1.0f;
    engine().audio().volume = 1.0f;
    prefs().SetInt(keys::Lost, 0);
    // A game killed with the pedal down left "Acc" at 1: the fuel would burn before the engine runs.
    prefs().SetInt(keys::Acc, 0);

    // The pedals serve whichever car is driving: the active car claims them when it starts.
    if (ForwardButton::instance) ForwardButton::instance->Setplayer(gameObject());
    if (BackButton::instance) BackButton::instance->Setplayer(gameObject());

    // A missing image is logged and comes back null; StarPreview checks each star before using it,
    // so the level still runs.
    auto imageNamed = [&](const char* name) -> cp::Image* {
        cp::GameObject* o = scene().Find(name);
        cp::Image* img = o ? o->GetComponent<cp::Image>() : nullptr;
        if (!img)
            log().ErrorOnce(std::string("CarUserControl.find.") + name,
                            std::string("CarUserControl: no star image named '") + name + "'");
        return img;
    };
    Star1 = imageNamed("Star11");
    Star2 = imageNamed("Star22");
    Star3 = imageNamed("Star33");
    cp::GameObject* xp = scene().Find("XPtxt");
    XPtext = xp ? xp->GetComponent<cp::Text>() : nullptr;
    if (!XPtext) log().ErrorOnce("CarUserControl.find.XPtxt", "CarUserControl: no XP text named 'XPtxt'");

    m_Rigidbody = gameObject().GetComponent<cp::Rigidbody>();
    // From 100 health, the fifth wall hit brings the car to 0.
    HealthConsumption = 20;

    ShowSteeringControls();
}

// A button is released only if it still points at this car, since another car may have claimed it
// meanwhile. Without this the button would keep a pointer to a destroyed component.
void CarUserControl::OnDestroy() {
    if (ForwardButton::instance && ForwardButton::instance->car == this) ForwardButton::instance->car = nullptr;
    if (BackButton::instance && BackButton::instance->car == this) BackButton::instance->car = nullptr;
}

void CarUserControl::FixedUpdate() {
    StarPreview();
    XpCounter();
    ApplySteeringMode();
    Lost();
    EngineDisplay();
    FuelWarnings();

    // An empty tank forces neutral and drops the pedal before Move is called, so the engine gets
    // no drive in this very step.
    if (prefs().GetFloat(keys::CurrF) <= 0.0f) {
        prefs().SetInt(keys::Drivesel, 0);
        input = 0;
        ui::Enable(D, false);
        ui::Enable(R, false);
    }

    if (!m_Car || !m_Rigidbody) {
        log().ErrorOnce("CarUserControl.step." + gameObject().name(),
                        "CarUserControl on '" + gameObject().name() + "': no drive model or rigid body to drive");
        return;
    }
    speed = m_Rigidbody->velocity().Length();
    const float h = cp::Component::input().GetAxis("Horizontal");
    float steering = h;
    if (SteeringSelect == 2) {
        // Tilt steers less sharply from 12 m/s up: a reading of 0.5 gives 0.8 below that speed and
        // 0.65 above it. Move clamps the result to -1..1, so a strong tilt simply reaches full
        // lock.
        const float x = cp::Component::input().acceleration().x;
        // A dead zone keeps a phone held nearly level from drifting the car.
        if (std::fabs(x) > 0.04f) steering = speed < 12.0f ? x * 1.6f : x * 1.3f;
        else steering = 0.0f;
    }
    // The hook, when set, has the last word on steering, whichever mode produced it.
    if (steeringTap) steering = steeringTap(steering);
    const float pedal = static_cast<float>(input);
    // One signed pedal feeds both arguments, because Move keeps the positive half as accelerator
    // and the negative half as foot brake. An input of 1 becomes accelerator 1 and brake 0; -1
    // becomes accelerator 0 and brake 1, which ApplyDrive turns into reverse torque unless the car
    // is rolling forward.
    m_Car->Move(steering, pedal, pedal, handbrake);

    HealthDisplay();
    if (prefs().GetFloat(keys::CurrF) < 0.0f) prefs().SetInt(keys::Drivesel, 0);
}

void CarUserControl::StarPreview() {
    const int joyride = prefs().GetInt(keys::Joyride);
    if (joyride != 0) {
        if (joyride == 1)
            for (cp::Image* s : {Star1, Star2, Star3})
                if (s) s->SetEnabled(false);
    } else {
        const bool timeStar = prefs().GetInt(keys::Tleft) > 100;
        const bool healthStars = prefs().GetFloat(keys::Health) >= 60.0f;
        // Health of 60 or more is worth two stars and more than 100 left in Tleft is worth one.
        // Good health with little time left gives 2, and the row lights from Star1 onwards.
        const int stars = (healthStars ? 2 : 0) + (timeStar ? 1 : 0);
        cp::Image* row[3] = {Star1, Star2, Star3};
        for (int i = 0; i < 3; ++i)
            if (row[i]) row[i]->SetEnabled(i < stars);
    }
    // Written after the stars are chosen, so the preview works from the health stored a step
    // earlier.
    prefs().SetFloat(keys::Health, Healthammount);
}

void CarUserControl::XpCounter() {
    if (!XPtext) return;
    const int joyride = prefs().GetInt(keys::Joyride);
    if (joyride == 0) {
        // The number's text is made again only when the number changes.
        const int32_t xp = prefs().GetInt(keys::CurrXP);
        // The empty check builds the first text even if the XP happens to equal the initial xpOf_.
        if (xpShown_.empty() || xp != xpOf_) {
            xpOf_ = xp;
            xpShown_ = std::to_string(xp);
        }
        ui::SetText(XPtext, xpShown_);
    } else if (joyride == 1) {
        XPtext->text.clear();
    }
}

void CarUserControl::ApplySteeringMode() {
    // Read again in each physics step, so a mode changed during play takes effect without
    // reloading the level.
    SteeringSelect = prefs().GetInt(keys::Steeringmode);
    ShowSteeringControls();
}

void CarUserControl::ShowSteeringControls() {
    switch (SteeringSelect) {
        case 0:
            ui::Activate(SteeringWheel, true);
            ui::Activate(SteeringArrows, false);
            break;
        case 1:
            ui::Activate(SteeringWheel, false);
            ui::Activate(SteeringArrows, true);
            break;
        // Tilt steering needs nothing on the screen, so both controls are hidden.
        case 2:
            ui::Activate(SteeringWheel, false);
            ui::Activate(SteeringArrows, false);
            break;
        // An unknown mode leaves the controls as they were.
        default: break;
    }
}

void CarUserControl::Lost() {
    // This only raises the flag; Start is where it is lowered, so regaining health does not undo a
    // loss.
    if (Healthammount <= 0.0f) prefs().SetInt(keys::Lost, 1);
}

// Takes the whole amount or nothing, so this path cannot push health below zero.
void CarUserControl::HealthUsage(int amount) {
    if (Healthammount >= static_cast<float>(amount)) Healthammount -= static_cast<float>(amount);
}

void CarUserControl::EngineDisplay() {
    // A hidden image takes no touches: before the engine runs, the start button is the only control.
    if (EngineON == 0) {
        ui::Enable(StartEngine, true);
        ui::Enable(Selectors, false);
        ui::Enable(GasPedal, false);
    } else if (EngineON == 1) {
        ui::Enable(StartEngine, false);
        ui::Enable(GasPedal, true);
        ui::Enable(Selectors, true);
    }
    // The D and R lamps stand beside the selector and go with it: a lit strip beside an empty
    // spot tells the player nothing. Which one is lit stays the selector's own business.
    for (const std::vector<cp::Image*>* lamps : {&D, &R})
        for (cp::Image* lamp : *lamps)
            if (lamp) lamp->gameObject().SetActive(EngineON == 1);
}

void CarUserControl::FuelWarnings() {
    const float fuel = prefs().GetFloat(keys::CurrF);
    // The two images are exact opposites: at 15 units or less the warning shows, above that the
    // other one.
    ui::Enable(GasWarning, fuel <= 15.0f);
    ui::Enable(GasWarningPre, fuel > 15.0f);
}

void CarUserControl::HealthDisplay() {
    // A hit can take more than is left, so health is brought back into range before the bar is
    // filled.
    Healthammount = std::clamp(Healthammount, 0.0f, static_cast<float>(MAX_HEALTH));
    if (HealthBar) HealthBar->fillAmount = HealthNormalized();
}

void CarUserControl::OnCollisionEnter(const cp::Collision& collision) {
    // Only objects tagged "Wall" count; other contacts cause no shake, damage or XP loss here.
    if (!collision.gameObject || !collision.gameObject->CompareTag("Wall")) return;
    engine().cameraShake().ShakeOnce(4.0f, 4.0f, 0.1f, 1.0f);
    // The setting reads backwards: 0 means vibrate.
    if (prefs().GetInt(keys::Vibration) == 0) engine().haptics().Vibrate();
    if (prefs().GetInt(keys::Joyride) == 0) {
        if (Healthammount > 0.0f) Healthammount -= static_cast<float>(HealthConsumption);
        // The hit that ends the car costs no XP.
        if (Healthammount > 0.0f) prefs().SetInt(keys::CurrXP, prefs().GetInt(keys::CurrXP) - 2);
    }
}

// ---------------------------------------------------------------- pedals and selector

void CarUserControl::Forward() {
    // The accelerator pushes whichever way the selector points: 1 forward, -1 reverse, 0 not at
    // all. The gear is read when this is called, so input keeps that value if the selector moves
    // afterwards.
    input = prefs().GetInt(keys::Drivesel);
    // This flag is what lets CarFuel burn fuel; AcceleratorUp must clear it or the tank drains
    // with the pedal released.
    prefs().SetInt(keys::Acc, 1);
}

void CarUserControl::PointerUp() {
    AcceleratorUp();
    BrakeUp();
}

void CarUserControl::AcceleratorUp() {
    input = 0;
    prefs().SetInt(keys::Acc, 0);
}

void CarUserControl::Brakes() {
    // Move multiplies this by the locking torque and applies it to all four wheels, so the brake
    // pedal works through the handbrake input.
    handbrake = 1.0f;
    SwitchAll(brakelights, true);
}

void CarUserControl::BrakeUp() {
    handbrake = 0.0f;
    SwitchAll(brakelights, false);
}

void CarUserControl::Drive() {
    // With no fuel the selector falls to neutral instead. The D lamp lit below then lasts only
    // until the next physics step switches it off.
    prefs().SetInt(keys::Drivesel, prefs().GetFloat(keys::CurrF) > 0.0f ? 1 : 0);
    if (gearsound) PlayFromStart(gearsound->sound);
    SwitchAll(reverselights, false);
    ui::Enable(D, true);
    ui::Enable(R, false);
}

void CarUserControl::Backward() {
    // Mirrors Drive: -1 makes the accelerator push backwards, and an empty tank again gives
    // neutral.
    prefs().SetInt(keys::Drivesel, prefs().GetFloat(keys::CurrF) > 0.0f ? -1 : 0);
    if (gearsound) PlayFromStart(gearsound->sound);
    SwitchAll(reverselights, true);
    ui::Enable(D, false);
    ui::Enable(R, true);
}

void CarUserControl::TCS() {
    if (!m_Car) return;
    if (m_Car->m_TractionControl == 1.0f) {
        // At 0 TractionStep makes no cuts and hands back the full torque ceiling.
        m_Car->m_TractionControl = 0.0f;
        ui::Enable(TCSok, false);
        ui::Enable(TCSno, true);
    } else {
        m_Car->m_TractionControl = 1.0f;
        ui::Enable(TCSok, true);
        ui::Enable(TCSno, false);
    }
}

void CarUserControl::StartEngineSound() {
    // The starter sound replays on each press, even with the engine already running.
    if (enginestart) PlayFromStart(enginestart->sound);
    // A second press must not stack another set of engine loops.
    if (EngineON == 1) return;
    EngineON = 1;
    if (enginesound) enginesound->StartSound();
}

void CarUserControl::RefillGasTank() {
    // Adds no fuel itself: CarFuel does that while the Refill preference is 1. Here only the gear
    // lamps of an empty car go dark.
    if (prefs().GetFloat(keys::CurrF) <= 0.0f) {
        ui::Enable(D, false);
        ui::Enable(R, false);
    }
}

// ---------------------------------------------------------------- lights and horn

void CarUserControl::SignalLEFT() {
    ToggleIndicatorSet(turnSignalLEFT, LeftLight, turnSignalRIGHT, RightLight, Hazards, hazardLights, SourceOf(hazardsound));
}

void CarUserControl::SignalRIGHT() {
    ToggleIndicatorSet(turnSignalRIGHT, RightLight, turnSignalLEFT, LeftLight, Hazards, hazardLights, SourceOf(hazardsound));
}

void CarUserControl::SignalHAZARDS() {
    ToggleIndicatorSet(Hazards, hazardLights, turnSignalRIGHT, RightLight, turnSignalLEFT, LeftLight, SourceOf(hazardsound));
}

// Each low beam flips from its own state, and the dashboard lamp follows the last light handled.
void CarUserControl::BEAM() {
    for (cp::Light* l : beamlow) {
        if (!l) continue;
        const bool on = !l->enabled();
        l->SetEnabled(on);
        ui::Enable(beamON, on);
    }
}

// High beams are set rather than toggled: on with the press, off with the release, so a repeated
// call does no harm.
void CarUserControl::HighBeamPressed() {
    SwitchAll(beamHigh, true);
    ui::Enable(HbeamON, true);
}

void CarUserControl::HighBeamDePressed() {
    SwitchAll(beamHigh, false);
    ui::Enable(HbeamON, false);
}

void CarUserControl::beep() {
    // Both the holder and its source may be absent, in which case the horn stays silent.
    if (horn && horn->sound) horn->sound->Play();
}

void CarUserControl::StopBeep() {
    if (horn && horn->sound) horn->sound->Stop();
}

}  // namespace carpark
