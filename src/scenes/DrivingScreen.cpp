#include "scenes/DrivingScreen.h"

#include <functional>
#include <string>

#include "core/UiNames.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"
#include "vehicle/BackButton.h"
#include "vehicle/CarController.h"
#include "vehicle/CarFuel.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/ControlLayout.h"
#include "vehicle/ForwardButton.h"
#include "vehicle/GasRefill.h"
#include "vehicle/PadFade.h"
#include "vehicle/ParkingSensors.h"
#include "vehicle/TouchTrigger.h"

namespace carpark {

using uikit::Pin;
using uikit::Placement;

namespace {

const cp::Color kPanel{0.08f, 0.09f, 0.12f, 0.75f};
const cp::Color kButton{0.15f, 0.45f, 0.85f, 0.9f};
const cp::Color kPedal{0.75f, 0.75f, 0.78f, 1};
const cp::Color kLampGreen{0.2f, 0.9f, 0.3f, 1};
const cp::Color kLampAmber{1.0f, 0.65f, 0.1f, 1};
const cp::Color kLampRed{0.95f, 0.15f, 0.1f, 1};
const cp::Color kLampBlue{0.3f, 0.6f, 1.0f, 1};
const cp::Color kLampDark{0.25f, 0.25f, 0.28f, 1};

// Sizes on the 1920 × 1080 reference. The smallest phone the layout is made for is a 6.5-inch
// 21:9 one, where a canvas unit is 0.06 mm: a driving control of 156 units is 9.4 mm, a button of
// 132 units 7.9 mm, and 36 units between two targets 2.2 mm.
constexpr float kSwitch = 132.0f;  // light, horn and assist switches
constexpr float kGap = 36.0f;
constexpr float kSelector = 156.0f;  // D and R

/// The cars the screen drives and the operations its buttons call on the active one.
struct CarLink {
    std::shared_ptr<std::vector<CarUserControl*>> cars;
    CarUserControl* Active() const {
        for (CarUserControl* c : *cars)
            if (c && c->gameObject().activeInHierarchy()) return c;
        return nullptr;
    }
    std::function<void()> Op(void (CarUserControl::*op)()) const {
        return [link = *this, op] {
            if (CarUserControl* c = link.Active()) (c->*op)();
        };
    }
};

/// The lamps of the dashboard, handed to every car's controls once the screen is built.
struct Lamps {
    cp::Image *d = nullptr, *r = nullptr, *tcsOn = nullptr, *tcsOff = nullptr, *sport = nullptr;
    cp::Image *left = nullptr, *right = nullptr, *hazard = nullptr, *low = nullptr, *high = nullptr;
    cp::Image *fuelLit = nullptr, *fuelUnlit = nullptr;
};

struct Builder {
    cp::Scene& scene;
    cp::GameObject& canvas;
    CarLink link;
    DrivingScreen& ui;
    Lamps lamps;
    decltype(ParkingSensors::bars) sensorBars{};
    /// Controls that stay where they are built; a moved control keeps clear of them.
    std::vector<cp::GameObject*> fixed;
};

cp::Image& Lamp(cp::Scene& scene, cp::GameObject& parent, const std::string& name, const Placement& at, cp::Color c,
                bool shown, const std::string& icon = "round") {
    cp::Image& img = uikit::MakeImage(scene, parent, name, at, c, icon);
    img.raycastTarget = false;
    img.SetEnabled(shown);
    return img;
}

/// A dashboard switch: a panel with its icon and a short caption under it, all hidden with it.
cp::Button& Switch(Builder& b, const char* name, const Placement& at, const char* icon, const char* caption,
                   std::function<void()> down, std::function<void()> up = nullptr) {
    cp::Button& button = up ? uikit::MakeHoldButton(b.scene, b.canvas, name, at, "", std::move(down), std::move(up), kPanel)
                            : uikit::MakeButton(b.scene, b.canvas, name, at, "", std::move(down), kPanel);
    b.fixed.push_back(&button.gameObject());
    cp::Image& own = *button.gameObject().GetComponent<cp::Image>();
    const float w = at.size.x;
    cp::Image& glyph = uikit::MakeImage(b.scene, button.gameObject(), std::string(name) + "Icon",
                                        {{w * 0.5f - 32.0f, 14.0f}, {64.0f, 64.0f}}, cp::Color::White(), icon);
    glyph.raycastTarget = false;
    uikit::FollowImage(glyph, own);
    cp::Text& label = uikit::MakeText(b.scene, button.gameObject(), std::string(name) + "Label", {{0.0f, 82.0f}, {w, 40.0f}},
                                      caption, 26.0f);
    uikit::FollowImage(label, own);
    return button;
}

void BuildCameraArea(Builder& b) {
    // First, so every control drawn later sits above it.
    cp::Image& area = uikit::MakeImage(b.scene, b.canvas, "CameraTouchArea", Pin(uikit::kCentre, {420, 200, 1080, 480}),
                                       cp::Color::Clear());
    auto& trigger = area.gameObject().AddComponent<TouchTrigger>();
    auto& button = area.gameObject().AddComponent<cp::Button>();
    button.onPointerDown.push_back([&trigger] { trigger.TouchOn(); });
    button.onPointerUp.push_back([&trigger] { trigger.TouchOff(); });
    b.ui.touchArea = &area.gameObject();
}

/// Engine start and the two pedals, in the bottom right corner under the right thumb.
void BuildPedals(Builder& b) {
    const cp::Vec2 corner = uikit::kBottomRight;
    cp::Button& start =
        uikit::MakeButton(b.scene, b.canvas, names::StartEngineButton, Pin(corner, {1640, 360, 230, 230}), "START",
                          b.link.Op(&CarUserControl::StartEngineSound), {0.8f, 0.15f, 0.1f, 0.95f}, "round");
    b.ui.startEngineButton = &start.gameObject();

    cp::Image& gas =
        uikit::MakeImage(b.scene, b.canvas, names::GasPedal, Pin(corner, {1720, 640, 170, 360}), kPedal, "pedal");
    gas.SetEnabled(false);  // waits for the engine, from the first frame
    auto& forward = gas.gameObject().AddComponent<ForwardButton>();
    if (!b.link.cars->empty()) forward.car = b.link.cars->front();
    b.ui.gasPedal = &gas.gameObject();

    cp::Button& brake =
        uikit::MakeHoldButton(b.scene, b.canvas, names::BrakePedal, Pin(corner, {1474, 760, 210, 240}), "",
                              b.link.Op(&CarUserControl::Brakes), b.link.Op(&CarUserControl::BrakeUp), kPedal, "brake");
    b.ui.brakePedal = &brake.gameObject();
}

/// D and R beside the brake, with their lamps; TCS and SPORT further in.
void BuildSelector(Builder& b) {
    const cp::Vec2 corner = uikit::kBottomRight;
    cp::Button& drive =
        uikit::MakeButton(b.scene, b.canvas, names::DriveButton, Pin(corner, {1282, 560, kSelector, kSelector}), "D",
                          b.link.Op(&CarUserControl::Drive), kButton);
    b.ui.driveButton = &drive.gameObject();
    if (cp::Transform* label = drive.transform().Find(std::string(names::DriveButton) + "Label"))
        label->gameObject().GetComponent<cp::Text>()->fontSize = 56.0f;  // as large as R's
    cp::Image& reverse =
        uikit::MakeImage(b.scene, b.canvas, names::ReverseButton, Pin(corner, {1282, 752, kSelector, kSelector}), kButton);
    reverse.raised = true;  // a hold control, not a button, but it must look like D beside it
    uikit::FollowImage(uikit::MakeText(b.scene, reverse.gameObject(), "ReverseButtonLabel", {{0, 0}, {kSelector, kSelector}},
                                       "R", 56.0f),
                       reverse);
    // The selector waits for the engine, from the first frame.
    drive.gameObject().GetComponent<cp::Image>()->SetEnabled(false);
    reverse.SetEnabled(false);
    auto& back = reverse.gameObject().AddComponent<BackButton>();
    if (!b.link.cars->empty()) back.car = b.link.cars->front();
    b.ui.reverseButton = &reverse.gameObject();
    // Lit strips beside the selector: which way the car will go.
    b.lamps.d = &Lamp(b.scene, b.canvas, "D", Pin(corner, {1240, 588, 26, 100}), kLampGreen, false, "panel");
    b.lamps.r = &Lamp(b.scene, b.canvas, "R", Pin(corner, {1240, 780, 26, 100}), kLampAmber, false, "panel");

    cp::Button& tcs = Switch(b, names::TCSButton, Pin(corner, {1072, 644, kSwitch, kSwitch}), "traction", "TCS",
                             b.link.Op(&CarUserControl::TCS));
    b.lamps.tcsOn = &Lamp(b.scene, tcs.gameObject(), "TCSOnLamp", {{12, 12}, {20, 20}}, kLampGreen, false);
    b.lamps.tcsOff = &Lamp(b.scene, tcs.gameObject(), "TCSOffLamp", {{12, 12}, {20, 20}}, kLampRed, false);
    CarLink link = b.link;
    cp::Button& sport = Switch(b, names::SportButton, Pin(corner, {1072, 812, kSwitch, kSwitch}), "sport", "SPORT", [link] {
        if (CarUserControl* c = link.Active(); c && c->m_Car) c->m_Car->SportOnOff();
    });
    b.lamps.sport = &Lamp(b.scene, sport.gameObject(), "SportLamp", {{12, 12}, {20, 20}}, kLampRed, false);
}

/// The wheel (or the two arrows) in the bottom left corner under the left thumb.
void BuildSteering(Builder& b) {
    const cp::Vec2 corner = uikit::kBottomLeft;
    cp::Image& wheel = uikit::MakeImage(b.scene, b.canvas, "SteeringWheel", Pin(corner, {60, 620, 380, 380}),
                                        {0.85f, 0.85f, 0.9f, 1}, "wheel");
    wheel.gameObject().AddComponent<cp::SteeringWheelControl>();
    b.ui.steeringWheel = &wheel.gameObject();
    cp::Image& left =
        uikit::MakeImage(b.scene, b.canvas, "ArrowLeft", Pin(corner, {60, 780, 200, 200}), kButton, "arrow-left");
    left.gameObject().AddComponent<cp::AxisButton>().direction = -1.0f;
    cp::Image& right =
        uikit::MakeImage(b.scene, b.canvas, "ArrowRight", Pin(corner, {300, 780, 200, 200}), kButton, "arrow-right");
    right.gameObject().AddComponent<cp::AxisButton>().direction = 1.0f;
    b.ui.arrowLeft = &left.gameObject();
    b.ui.arrowRight = &right.gameObject();
    left.gameObject().SetActive(false);
    right.gameObject().SetActive(false);
}

/// Indicators, hazards, beams and horn along the top edge, each with its own lamp strip.
void BuildLightSwitches(Builder& b) {
    auto at = [](int i) {
        return Pin(uikit::kTop, {474.0f + (kSwitch + kGap) * static_cast<float>(i), 20, kSwitch, kSwitch});
    };
    auto lamp = [&](cp::Button& button, const char* name, cp::Color c) -> cp::Image* {
        return &Lamp(b.scene, button.gameObject(), name, {{kSwitch - 34.0f, 10}, {24, 12}}, c, false, "panel");
    };
    const CarLink& l = b.link;
    b.lamps.left =
        lamp(Switch(b, names::LeftIndicatorButton, at(0), "indicator-left", "LEFT", l.Op(&CarUserControl::SignalLEFT)),
             "LeftIndicatorLamp", kLampGreen);
    b.lamps.hazard = lamp(Switch(b, names::HazardButton, at(1), "hazard", "HAZARD", l.Op(&CarUserControl::SignalHAZARDS)),
                          "HazardLamp", kLampRed);
    b.lamps.right =
        lamp(Switch(b, names::RightIndicatorButton, at(2), "indicator-right", "RIGHT", l.Op(&CarUserControl::SignalRIGHT)),
             "RightIndicatorLamp", kLampGreen);
    b.lamps.low =
        lamp(Switch(b, names::LowBeamButton, at(3), "lamp", "LOW", l.Op(&CarUserControl::BEAM)), "LowBeamLamp", kLampGreen);
    b.lamps.high = lamp(Switch(b, names::HighBeamButton, at(4), "beam", "HIGH", l.Op(&CarUserControl::HighBeamPressed),
                               l.Op(&CarUserControl::HighBeamDePressed)),
                        "HighBeamLamp", kLampBlue);
    Switch(b, names::HornButton, at(5), "horn", "HORN", l.Op(&CarUserControl::beep), l.Op(&CarUserControl::StopBeep));
}

cp::Image& Bar(Builder& b, const char* back, const char* name, float y, cp::Color c) {
    uikit::MakeImage(b.scene, b.canvas, back, Pin(uikit::kTopLeft, {30, y, 300, 34}), kPanel).raycastTarget = false;
    cp::Image& bar = uikit::MakeImage(b.scene, b.canvas, name, Pin(uikit::kTopLeft, {34, y + 4, 292, 26}), c);
    bar.fillMethod = cp::FillMethod::Horizontal;
    bar.raycastTarget = false;
    return bar;
}

/// Fuel and health at the top left, the star preview and XP at the top right, speed at the bottom.
void BuildReadouts(Builder& b) {
    b.ui.fuelGauge = &Bar(b, "FuelGaugeBack", "FuelGauge", 30, kLampAmber);
    b.lamps.fuelLit =
        &Lamp(b.scene, b.canvas, "FuelLampLit", Pin(uikit::kTopLeft, {340, 28, 38, 38}), kLampAmber, false, "fuel");
    b.lamps.fuelUnlit =
        &Lamp(b.scene, b.canvas, "FuelLampUnlit", Pin(uikit::kTopLeft, {340, 28, 38, 38}), kLampDark, true, "fuel");
    b.ui.healthBar = &Bar(b, "HealthBarBack", "HealthBar", 80, kLampGreen);

    // Left of the pause button, with room for a thumb between them.
    const char* starNames[3] = {"Star11", "Star22", "Star33"};
    for (int i = 0; i < 3; ++i)
        Lamp(b.scene, b.canvas, starNames[i], Pin(uikit::kTopRight, {1500.0f + 70.0f * static_cast<float>(i), 30, 60, 60}),
             cp::Color::Yellow(), false, "star");
    b.ui.xpText = &uikit::MakeText(b.scene, b.canvas, "XPtxt", Pin(uikit::kTopRight, {1490, 96, 220, 50}), "0", 36.0f);
    b.ui.speedometer =
        &uikit::MakeText(b.scene, b.canvas, "Speedometer", Pin(uikit::kBottom, {760, 990, 400, 70}), "0 km/h", 48.0f);
    b.ui.speedometer->bold = true;
}

/// The parking sensors' read-out: a car seen from above with an arc of bars off each end, the
/// outer bar green and the inner red. Under the pause button, clear of the right thumb, and
/// taking no touches (the camera's drag area lies under it).
void BuildSensorPanel(Builder& b) {
    cp::GameObject& panel = uikit::MakeNode(b.scene, b.canvas, "SensorPanel", Pin(uikit::kTopRight, {1745, 190, 145, 330}));
    auto part = [&](const std::string& name, cp::Rect r, cp::Color c) -> cp::Image& {
        cp::Image& img = uikit::MakeImage(b.scene, panel, name, {{r.x, r.y}, {r.w, r.h}}, c);
        img.raycastTarget = false;
        return img;
    };
    // A dark card behind it keeps the bars readable over a bright sky.
    part("SensorBack", {0, 0, 145, 330}, {0.05f, 0.06f, 0.08f, 0.45f});
    part("SensorCar", {45, 115, 55, 100}, {0.9f, 0.9f, 0.95f, 0.9f});
    constexpr float kBarW = 41, kBarH = 14, kPitch = 22, kArc = 10;
    const char* ends[2] = {"Front", "Rear"};
    for (int end = 0; end < 2; ++end)
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < sensors::kBars; ++k) {
                const float out = kPitch * static_cast<float>(sensors::kBars - 1 - k);  // outer bars further out
                const float arc = s == 1 ? 0.0f : kArc;                                 // corners drawn nearer
                const float y = end == 0 ? 92.0f - out + arc : 226.0f + out - arc;
                const std::string name = std::string("Sensor") + ends[end] + std::to_string(s) + std::to_string(k);
                b.sensorBars[static_cast<size_t>(end)][static_cast<size_t>(s)][static_cast<size_t>(k)] =
                    &part(name, {5.0f + 47.0f * static_cast<float>(s), y, kBarW, kBarH}, cp::Color::White());
            }
    panel.SetActive(false);
    b.ui.sensorPanel = &panel;
}

/// Every control on the driving screen (what takes touches, but for the camera's drag area)
/// fades while a game pad drives.
void BuildPadFade(Builder& b) {
    auto& fade = b.canvas.AddComponent<PadFade>();
    for (cp::Transform* child : b.canvas.transform().children()) {
        cp::GameObject& o = child->gameObject();
        if (&o == b.ui.touchArea) continue;
        for (const auto& c : o.components())
            if (dynamic_cast<const cp::PointerHandler*>(c.get())) {
                fade.controls.push_back(&o);
                break;
            }
    }
}

void BuildRefill(Builder& b) {
    cp::Button& refill =
        uikit::MakeButton(b.scene, b.canvas, names::RefillButton, Pin(uikit::kCentre, {820, 474, 280, kSwitch}), "REFILL",
                          nullptr, {0.1f, 0.65f, 0.25f, 0.95f}, "fuel");
    cp::Scene* scene = &b.scene;
    CarLink link = b.link;
    refill.onClick.push_back([scene, link] {
        // Every station writes the same flag; the first one found stands for them all.
        if (GasRefill* station = scene->FindObjectOfType<GasRefill>()) station->RefillGasTank();
        if (CarUserControl* c = link.Active()) c->RefillGasTank();
    });
    cp::Image* refillImage = refill.gameObject().GetComponent<cp::Image>();
    refillImage->SetEnabled(false);
    b.ui.refillButton = &refill.gameObject();
    b.ui.refillButtonImages = {refillImage};
    b.fixed.push_back(&refill.gameObject());
}

/// The controls the player may move and resize in the layout editor, each with its parts.
void BuildLayout(Builder& b) {
    auto& layout = b.canvas.AddComponent<ControlLayout>();
    const DrivingScreen& ui = b.ui;
    layout.items = {
        ControlLayout::Gather("steering", {ui.steeringWheel, ui.arrowLeft, ui.arrowRight}),
        ControlLayout::Gather("gas", {ui.gasPedal}),
        ControlLayout::Gather("brake", {ui.brakePedal}),
        ControlLayout::Gather("selector",
                              {ui.driveButton, ui.reverseButton, &b.lamps.d->gameObject(), &b.lamps.r->gameObject()}),
        ControlLayout::Gather("start", {ui.startEngineButton}),
    };
    layout.fixed = b.fixed;
    b.ui.layout = &layout;
}

/// Every car's controls drive the same widgets; only the active car's act.
void WireCars(const Builder& b) {
    const DrivingScreen& ui = b.ui;
    const Lamps& l = b.lamps;
    auto* fuel = ui.fuelGauge;
    for (CarUserControl* car : *b.link.cars) {
        if (!car) continue;
        CarUserControl& c = *car;
        c.StartEngine = {ui.startEngineButton->GetComponent<cp::Image>()};
        c.GasPedal = {ui.gasPedal->GetComponent<cp::Image>()};
        c.Selectors = {ui.driveButton->GetComponent<cp::Image>(), ui.reverseButton->GetComponent<cp::Image>()};
        c.D = {l.d};
        c.R = {l.r};
        c.TCSok = {l.tcsOn};
        c.TCSno = {l.tcsOff};
        c.SteeringWheel = {ui.steeringWheel};
        c.SteeringArrows = {ui.arrowLeft, ui.arrowRight};
        c.HealthBar = ui.healthBar;
        c.GasWarning = {l.fuelLit};
        c.GasWarningPre = {l.fuelUnlit};
        c.LeftLight = {l.left};
        c.RightLight = {l.right};
        c.hazardLights = {l.hazard};
        c.beamON = {l.low};
        c.HbeamON = {l.high};
        if (c.m_Car) c.m_Car->SportRed = {l.sport};
        else if (auto* cc = c.gameObject().GetComponent<CarController>()) cc->SportRed = {l.sport};
        if (auto* tank = c.gameObject().GetComponent<CarFuel>()) tank->BarImage = fuel;
        if (auto* sensors = c.gameObject().GetComponent<ParkingSensors>()) {
            sensors->panel = ui.sensorPanel;
            sensors->bars = b.sensorBars;
        }
    }
}

}  // namespace

CarUserControl* DrivingScreen::ActiveCar() const { return cars ? CarLink{cars}.Active() : nullptr; }

DrivingScreen BuildDrivingScreen(cp::Scene& scene, std::span<CarUserControl* const> carList) {
    DrivingScreen ui;
    ui.cars = std::make_shared<std::vector<CarUserControl*>>(carList.begin(), carList.end());
    cp::GameObject& canvas = uikit::MakeCanvas(scene, "DrivingCanvas", 10);
    ui.canvas = &canvas;
    Builder b{scene, canvas, CarLink{ui.cars}, ui, {}, {}, {}};
    BuildCameraArea(b);
    BuildPedals(b);
    BuildSelector(b);
    BuildSteering(b);
    BuildLightSwitches(b);
    BuildReadouts(b);
    BuildRefill(b);
    BuildSensorPanel(b);
    BuildLayout(b);
    BuildPadFade(b);
    WireCars(b);
    return ui;
}

}  // namespace carpark
