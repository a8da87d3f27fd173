#include "core/UiNames.h"
#include "scenes/DrivingScreen.h"

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/UiKit.h"
#include "vehicle/BackButton.h"
#include "vehicle/CarController.h"
#include "vehicle/CarFuel.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/ForwardButton.h"
#include "vehicle/GasRefill.h"
#include "vehicle/TouchTrigger.h"

namespace carpark {

using uikit::Placement;

namespace {

const cp::Color kPanel{0.08f, 0.09f, 0.12f, 0.75f};
const cp::Color kButton{0.15f, 0.45f, 0.85f, 0.9f};
const cp::Color kLampGreen{0.2f, 0.9f, 0.3f, 1};
const cp::Color kLampAmber{1.0f, 0.65f, 0.1f, 1};
const cp::Color kLampRed{0.95f, 0.15f, 0.1f, 1};
const cp::Color kLampBlue{0.3f, 0.6f, 1.0f, 1};
const cp::Color kLampDark{0.25f, 0.25f, 0.28f, 1};

cp::Image& Lamp(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at, cp::Color c,
                bool shown, const std::string& icon = "lamp") {
    cp::Image& img = uikit::MakeImage(scene, parent, name, at, c, icon);
    img.raycastTarget = false;
    img.SetEnabled(shown);
    return img;
}

}  // namespace

CarUserControl* DrivingScreen::ActiveCar() const {
    if (!cars) return nullptr;
    for (CarUserControl* c : *cars)
        if (c && c->gameObject().activeInHierarchy()) return c;
    return nullptr;
}

DrivingScreen BuildDrivingScreen(cp::Scene& scene, std::span<CarUserControl* const> carList) {
    DrivingScreen ui;
    ui.cars = std::make_shared<std::vector<CarUserControl*>>(carList.begin(), carList.end());
    auto cars = ui.cars;
    auto active = [cars]() -> CarUserControl* {
        for (CarUserControl* c : *cars)
            if (c && c->gameObject().activeInHierarchy()) return c;
        return nullptr;
    };
    // Binds a button to an operation of whichever car drives now.
    auto onCar = [active](void (CarUserControl::*op)()) {
        return [active, op]() {
            if (CarUserControl* c = active()) (c->*op)();
        };
    };
    auto forEachCar = [&](const std::function<void(CarUserControl&)>& f) {
        for (CarUserControl* c : *cars)
            if (c) f(*c);
    };

    cp::GameObject& canvas = uikit::MakeCanvas(scene, "DrivingCanvas", 10);
    ui.canvas = &canvas;

    // The camera touch area goes first, so every control drawn later sits above it.
    {
        cp::Image& area = uikit::MakeImage(scene, canvas, "CameraTouchArea", {{420, 140}, {1080, 480}}, cp::Color::Clear());
        auto& trigger = area.gameObject().AddComponent<TouchTrigger>();
        auto& b = area.gameObject().AddComponent<cp::Button>();
        b.onPointerDown.push_back([&trigger] { trigger.TouchOn(); });
        b.onPointerUp.push_back([&trigger] { trigger.TouchOff(); });
        ui.touchArea = &area.gameObject();
    }

    // ---- pedals, selector, engine start (bottom right) ----
    cp::Button& start = uikit::MakeButton(scene, canvas, names::StartEngineButton, {{1600, 390}, {230, 230}}, "START",
                                          onCar(&CarUserControl::StartEngineSound), {0.8f, 0.15f, 0.1f, 0.95f}, "round");
    ui.startEngineButton = &start.gameObject();

    cp::Image& gas = uikit::MakeImage(scene, canvas, names::GasPedal, {{1720, 640}, {170, 360}}, {0.75f, 0.75f, 0.78f, 1}, "pedal");
    auto& forward = gas.gameObject().AddComponent<ForwardButton>();
    if (!cars->empty()) forward.car = cars->front();
    ui.gasPedal = &gas.gameObject();

    cp::Button& brake = uikit::MakeHoldButton(scene, canvas, names::BrakePedal, {{1480, 780}, {210, 240}}, "",
                                              onCar(&CarUserControl::Brakes), onCar(&CarUserControl::PointerUp),
                                              {0.75f, 0.75f, 0.78f, 1}, "brake");
    ui.brakePedal = &brake.gameObject();

    cp::Button& drive = uikit::MakeButton(scene, canvas, names::DriveButton, {{1300, 640}, {150, 110}}, "D",
                                          onCar(&CarUserControl::Drive), kButton);
    ui.driveButton = &drive.gameObject();
    cp::Image& reverse = uikit::MakeImage(scene, canvas, names::ReverseButton, {{1300, 770}, {150, 110}}, kButton);
    uikit::MakeText(scene, reverse.gameObject(), "ReverseButtonLabel", {{0, 0}, {150, 110}}, "R", 44.0f);
    auto& back = reverse.gameObject().AddComponent<BackButton>();
    if (!cars->empty()) back.car = cars->front();
    ui.reverseButton = &reverse.gameObject();
    cp::Image& lampD = Lamp(scene, canvas, "D", {{1260, 665}, {30, 60}}, kLampGreen, false);
    cp::Image& lampR = Lamp(scene, canvas, "R", {{1260, 795}, {30, 60}}, kLampAmber, false);

    cp::Button& tcs = uikit::MakeButton(scene, canvas, names::TCSButton, {{1110, 780}, {150, 90}}, "TCS",
                                        onCar(&CarUserControl::TCS), kPanel);
    cp::Image& tcsOn = Lamp(scene, tcs.gameObject(), "TCSOnLamp", {{10, 10}, {20, 20}}, kLampGreen, false);
    cp::Image& tcsOff = Lamp(scene, tcs.gameObject(), "TCSOffLamp", {{10, 10}, {20, 20}}, kLampRed, false);

    cp::Button& sport = uikit::MakeButton(scene, canvas, names::SportButton, {{1110, 890}, {150, 90}}, "SPORT",
                                          [active] {
                                              if (CarUserControl* c = active(); c && c->m_Car) c->m_Car->SportOnOff();
                                          },
                                          kPanel);
    cp::Image& sportLamp = Lamp(scene, sport.gameObject(), "SportLamp", {{10, 10}, {20, 20}}, kLampRed, false);

    // ---- steering (bottom left) ----
    cp::Image& wheel = uikit::MakeImage(scene, canvas, "SteeringWheel", {{60, 620}, {380, 380}}, {0.85f, 0.85f, 0.9f, 1}, "wheel");
    wheel.gameObject().AddComponent<cp::SteeringWheelControl>();
    ui.steeringWheel = &wheel.gameObject();
    cp::Image& left = uikit::MakeImage(scene, canvas, "ArrowLeft", {{60, 780}, {200, 200}}, kButton, "arrow-left");
    left.gameObject().AddComponent<cp::AxisButton>().direction = -1.0f;
    cp::Image& right = uikit::MakeImage(scene, canvas, "ArrowRight", {{300, 780}, {200, 200}}, kButton, "arrow-right");
    right.gameObject().AddComponent<cp::AxisButton>().direction = 1.0f;
    ui.arrowLeft = &left.gameObject();
    ui.arrowRight = &right.gameObject();
    left.gameObject().SetActive(false);
    right.gameObject().SetActive(false);

    // ---- lights and horn (top bar) ----
    auto topButton = [&](const char* name, const char* label, float x, std::function<void()> click) -> cp::Button& {
        return uikit::MakeButton(scene, canvas, name, {{x, 20}, {130, 90}}, label, std::move(click), kPanel);
    };
    auto lampOn = [&](cp::Button& b, const char* name, cp::Color c) -> cp::Image& {
        return Lamp(scene, b.gameObject(), name, {{50, 70}, {30, 14}}, c, false);
    };
    cp::Button& leftInd = topButton(names::LeftIndicatorButton, "<", 560, onCar(&CarUserControl::SignalLEFT));
    cp::Image& leftLamp = lampOn(leftInd, "LeftIndicatorLamp", kLampGreen);
    cp::Button& hazard = topButton(names::HazardButton, "/!\\", 700, onCar(&CarUserControl::SignalHAZARDS));
    cp::Image& hazardLamp = lampOn(hazard, "HazardLamp", kLampRed);
    cp::Button& rightInd = topButton(names::RightIndicatorButton, ">", 840, onCar(&CarUserControl::SignalRIGHT));
    cp::Image& rightLamp = lampOn(rightInd, "RightIndicatorLamp", kLampGreen);
    cp::Button& low = topButton(names::LowBeamButton, "LOW", 980, onCar(&CarUserControl::BEAM));
    cp::Image& lowLamp = lampOn(low, "LowBeamLamp", kLampGreen);
    cp::Button& high = uikit::MakeHoldButton(scene, canvas, names::HighBeamButton, {{1120, 20}, {130, 90}}, "HIGH",
                                             onCar(&CarUserControl::HighBeamPressed),
                                             onCar(&CarUserControl::HighBeamDePressed), kPanel);
    cp::Image& highLamp = lampOn(high, "HighBeamLamp", kLampBlue);
    uikit::MakeHoldButton(scene, canvas, names::HornButton, {{1260, 20}, {130, 90}}, "HORN", onCar(&CarUserControl::beep),
                          onCar(&CarUserControl::StopBeep), kPanel, "horn");

    // ---- read-outs (top left and top right) ----
    uikit::MakeImage(scene, canvas, "FuelGaugeBack", {{30, 30}, {300, 34}}, kPanel);
    cp::Image& fuel = uikit::MakeImage(scene, canvas, "FuelGauge", {{34, 34}, {292, 26}}, kLampAmber);
    fuel.fillMethod = cp::FillMethod::Horizontal;
    fuel.raycastTarget = false;
    ui.fuelGauge = &fuel;
    cp::Image& fuelLit = Lamp(scene, canvas, "FuelLampLit", {{340, 28}, {38, 38}}, kLampAmber, false, "fuel");
    cp::Image& fuelUnlit = Lamp(scene, canvas, "FuelLampUnlit", {{340, 28}, {38, 38}}, kLampDark, true, "fuel");

    uikit::MakeImage(scene, canvas, "HealthBarBack", {{30, 80}, {300, 34}}, kPanel);
    cp::Image& health = uikit::MakeImage(scene, canvas, "HealthBar", {{34, 84}, {292, 26}}, kLampGreen);
    health.fillMethod = cp::FillMethod::Horizontal;
    health.raycastTarget = false;
    ui.healthBar = &health;

    const char* starNames[3] = {"Star11", "Star22", "Star33"};
    for (int i = 0; i < 3; ++i)
        Lamp(scene, canvas, starNames[i], {{1500.0f + 70.0f * static_cast<float>(i), 30}, {60, 60}}, cp::Color::Yellow(), false, "star");
    ui.xpText = &uikit::MakeText(scene, canvas, "XPtxt", {{1720, 30}, {170, 60}}, "0", 40.0f);
    ui.speedometer = &uikit::MakeText(scene, canvas, "Speedometer", {{1300, 920}, {300, 70}}, "0/KMH", 48.0f);

    cp::Button& refill = uikit::MakeButton(scene, canvas, names::RefillButton, {{820, 420}, {280, 110}}, "REFILL", nullptr,
                                           {0.1f, 0.65f, 0.25f, 0.95f}, "fuel");
    refill.onClick.push_back([&scene, active] {
        // Every station writes the same flag; the first one found stands for them all.
        if (GasRefill* station = scene.FindObjectOfType<GasRefill>()) station->RefillGasTank();
        if (CarUserControl* c = active()) c->RefillGasTank();
    });
    cp::Image* refillImage = refill.gameObject().GetComponent<cp::Image>();
    refillImage->SetEnabled(false);
    ui.refillButton = &refill.gameObject();
    ui.refillButtonImages = {refillImage};

    forEachCar([&](CarUserControl& c) {
        c.StartEngine = {start.gameObject().GetComponent<cp::Image>()};
        c.GasPedal = {&gas};
        c.Selectors = {drive.gameObject().GetComponent<cp::Image>(), &reverse};
        c.D = {&lampD};
        c.R = {&lampR};
        c.TCSok = {&tcsOn};
        c.TCSno = {&tcsOff};
        c.SteeringWheel = {&wheel.gameObject()};
        c.SteeringArrows = {&left.gameObject(), &right.gameObject()};
        c.HealthBar = &health;
        c.GasWarning = {&fuelLit};
        c.GasWarningPre = {&fuelUnlit};
        c.LeftLight = {&leftLamp};
        c.RightLight = {&rightLamp};
        c.hazardLights = {&hazardLamp};
        c.beamON = {&lowLamp};
        c.HbeamON = {&highLamp};
        if (c.m_Car) c.m_Car->SportRed = {&sportLamp};
        else if (auto* cc = c.gameObject().GetComponent<CarController>()) cc->SportRed = {&sportLamp};
        if (auto* tank = c.gameObject().GetComponent<CarFuel>()) tank->BarImage = &fuel;
    });
    return ui;
}

}  // namespace carpark
