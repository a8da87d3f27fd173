/*
 * Draws a row of toggle buttons and switches groups of scene objects to match, along with the
 * emission keyword on lens materials. The front, tail, brake and reverse buttons act on their
 * group at once. The indicator buttons only set IndicatorL, IndicatorR and the timers, which
 * Update then feeds to Blink on each frame. Start fills the group pointers from the scene by name,
 * so it has to run before the other two.
 */
#include "vehicle/LightEffects.h"

#include <string>

#include "core/UiGroups.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Render.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Rect.h"

namespace carpark {

namespace {

constexpr const char* kEmission = "_EMISSION";

void SetEmission(const std::shared_ptr<cp::Material>& m, bool on) {
    if (!m) return;
    if (on) m->EnableKeyword(kEmission);
    else m->DisableKeyword(kEmission);
}

/// One blinking group: on while `onTimer` runs down, off while `offTimer` does, then again.
void Blink(bool active, float dt, float& onTimer, float& offTimer, cp::GameObject* group,
           const std::shared_ptr<cp::Material>& lens) {
    // An idle side is switched off again on every call and its timers stand still, so clearing the
    // flag is enough to stop it in mid-blink.
    if (!active) {
        ui::Activate(group, false);
        SetEmission(lens, false);
        return;
    }
    // The call that takes onTimer to zero still shows the group lit. With both timers at 0.5 and
    // dt 0.25, two calls are lit and two dark.
    if (onTimer > 0.0f) {
        onTimer -= dt;
        ui::Activate(group, true);
        SetEmission(lens, true);
        return;
    }
    ui::Activate(group, false);
    SetEmission(lens, false);
    offTimer -= dt;
    // Both timers are refilled together, and only here, so the next call starts a lit phase.
    if (offTimer <= 0.0f) {
        onTimer = LightEffects::kBlinkHalfPeriod;
        offTimer = LightEffects::kBlinkHalfPeriod;
    }
}

}  // namespace

void LightEffects::Start() {
    auto find = [&](const char* name) {
        cp::GameObject* o = scene().Find(name);
        if (!o)
            log().ErrorOnce(std::string("LightEffects.") + name,
                            std::string("LightEffects: no object named '") + name + "'");
        return o;
    };
    FL = find("FrontLights");
    BL = find("BrakeLights");
    TL = find("TailLights");
    RL = find("ReverseLights");
    IL = find("LeftIndicators");
    IR = find("RightIndicators");
    for (cp::GameObject* o : {FL, BL, TL, RL, IL, IR}) ui::Activate(o, false);
    // The brake group has no lens material, hence five materials for six groups.
    for (auto* m : {&FLM, &TLM, &RLM, &ILM, &IRM}) SetEmission(*m, false);
}

void LightEffects::Update() {
    const float dt = time().deltaTime();
    Blink(IndicatorL, dt, timer, timer2, IL, ILM);
    Blink(IndicatorR, dt, btimer, btimer2, IR, IRM);
}

void LightEffects::OnGUI() {
    cp::ImmediateGui& gui = engine().gui();
    constexpr float kY = 50.0f, kW = 150.0f, kH = 50.0f;
    // Buttons 150 wide with gaps of 108.75 start 258.75 apart: 108.75, 367.5 and so on to 1661.25,
    // which fills a width of 1920 with equal margins.
    auto at = [&](float x) { return cp::Rect{x, kY, kW, kH}; };

    if (gui.Button(at(108.75f), "Front Lights")) {
        FrontL = !FrontL;
        if (FrontL) {
            ui::Activate(FL, true);
            SetEmission(FLM, true);
        } else {
            ui::Activate(FL, false);
        }
    }
    if (gui.Button(at(367.5f), "Tail Lights")) {
        TailL = !TailL;
        ui::Activate(TL, TailL);
        SetEmission(TLM, TailL);
    }
    // The test of TailL comes first, so the brake button is not even drawn while the tail lights
    // are off.
    if (TailL && gui.Button(at(626.25f), "Brake Lights")) {
        BrakeL = !BrakeL;
        ui::Activate(BL, BrakeL);
    }
    if (gui.Button(at(885.0f), "Left Indicators")) {
        timer = kBlinkHalfPeriod;
        // Both sides are cleared before the mode is looked at: a second press on the active mode
        // ends there, and a press on another mode sets its own side afresh. At most one of on, on2
        // and on3 is left true.
        IndicatorL = IndicatorR = false;
        if (on2) {
            on2 = false;
        } else {
            on3 = on = false;
            on2 = IndicatorL = true;
        }
    }
    if (gui.Button(at(1143.75f), "Right Indicators")) {
        btimer = kBlinkHalfPeriod;
        IndicatorL = IndicatorR = false;
        if (on) {
            on = false;
        } else {
            on3 = on2 = false;
            on = IndicatorR = true;
        }
    }
    if (gui.Button(at(1402.5f), "Reverse Lights")) {
        ReverseL = !ReverseL;
        ui::Activate(RL, ReverseL);
        SetEmission(RLM, ReverseL);
    }
    if (gui.Button(at(1661.25f), "INDICATORS")) {
        // Both lit timers are refilled so that the two sides start lit on the next Update,
        // whatever phase either was in.
        timer = btimer = kBlinkHalfPeriod;
        IndicatorL = IndicatorR = false;
        if (on3) {
            on3 = false;
        } else {
            on3 = true;
            on = on2 = false;
            IndicatorL = IndicatorR = true;
        }
    }
}

}  // namespace carpark
