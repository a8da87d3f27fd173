#include "scenes/CarPrefab.h"

#include <string>

#include "camera/CameraSwitch.h"
#include "camera/CameraTouch.h"
#include "camera/CameraViews.h"
#include "camera/CarCam.h"
#include "camera/ChaseView.h"
#include "camera/ReverseGuides.h"
#include "camera/ViewPreset.h"
#include "core/CarTable.h"
#include "core/SoundHolders.h"
#include "menu/CarMarkers.h"
#include "menu/CustomPlate.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Interpolation.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Render.h"
#include "platform/services/WheelEffects.h"
#include "platform/ui/TextMesh.h"
#include "play/Replay.h"
#include "scenes/CarBodies.h"
#include "scenes/CarLook.h"
#include "vehicle/CarAudio.h"
#include "vehicle/CarAudioHits.h"
#include "vehicle/CarController.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/FuelFamily.h"
#include "vehicle/ParkingSensors.h"
#include "vehicle/Speedometer.h"

namespace carpark {

namespace {

constexpr float kSuspensionTravel = 0.25f;  // metres
constexpr float kBodyClearance = 0.28f;     // metres from the ground to the underside
// The drawn body's box starts here: at rest, on the ground under the tyres.
constexpr float kBodyBottom = kBodyClearance * 0.5f;

const cp::Color kRed{0.9f, 0.05f, 0.05f, 1};
const cp::Color kAmber{1.0f, 0.6f, 0.05f, 1};
const cp::Color kWhite{1.0f, 0.97f, 0.9f, 1};

struct LightSpec {
    const cp::CarLamp* spot;  ///< the body's lamp it shines from
    bool left;
    cp::Color color;
    cp::LightType type;
    float intensity;
    float range;
};

/// A light in the body's lamp, with its lens; switched off until the driver puts it on.
cp::Light& MakeLamp(cp::Scene& scene, cp::GameObject& group, const std::string& name, const LightSpec& s) {
    cp::GameObject& o = scene.CreateObject(name, &group);
    // Headlamps aim a little down the road; the rear lamps shine backwards.
    if (s.spot->centre.z > 0) o.transform().SetLocalEulerAngles({8.0f, 0.0f, 0.0f});
    else o.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    auto& light = o.AddComponent<cp::Light>();
    light.type = s.type;
    light.color = s.color;
    light.intensity = s.intensity;
    light.range = s.range;
    light.SetEnabled(false);
    FitLens(o, *s.spot, s.left, kBodyBottom, s.color, light);
    return light;
}

std::vector<cp::Light*> MakeLampSet(cp::Scene& scene, cp::GameObject& root, const std::string& groupName,
                                    std::initializer_list<LightSpec> lamps) {
    cp::GameObject& group = scene.CreateObject(groupName, &root);
    std::vector<cp::Light*> out;
    int i = 0;
    for (const LightSpec& s : lamps) out.push_back(&MakeLamp(scene, group, groupName + std::to_string(++i), s));
    return out;
}

// How a sound of the car is heard. The chase camera sits about 6 m behind the car: the car's own
// noises are placed on it but full at that distance, and what the driver hears from the cabin
// (horn, indicator, selector) is not placed at all.
enum class CarSound { World, Cabin };

cp::AudioSource& AddCarSource(cp::Scene& scene, cp::GameObject& o, const char* clip, bool loop, CarSound kind) {
    auto& src = o.AddComponent<cp::AudioSource>();
    src.clip = scene.engine().audio().clips().Get(clip);
    src.loop = loop;
    if (kind == CarSound::World) {
        src.spatialBlend = 1.0f;
        src.minDistance = 8.0f;
    }
    return src;
}

/// A sound holder's object: the holder of type H on an object with one source.
template <class H>
H& MakeSoundHolder(cp::Scene& scene, cp::GameObject& root, const std::string& name, const char* clip, bool loop,
                   CarSound kind, cp::AudioSource*& source) {
    cp::GameObject& o = scene.CreateObject(name, &root);
    source = &AddCarSource(scene, o, clip, loop, kind);
    return o.AddComponent<H>();
}

}  // namespace

namespace {

/// The body: its drawn shape, rigid body and collision shell, the drive model and the driver's
/// controls with the components that read them.
void AddBody(cp::GameObject& root, const CarInfo& car, CarParts& parts) {
    const CarTuning& t = car.tuning;
    const float bodyH = t.size.y;
    AddCarBody(root, car.carouselIndex, false, kBodyBottom);

    root.AddComponent<cp::InterpolatedMotion>();  // drawn between physics steps
    auto& body = root.AddComponent<cp::Rigidbody>();
    body.mass = t.mass;
    body.angularDamping = 0.05f;
    parts.body = &body;
    auto& shell = root.AddComponent<cp::BoxCollider>();
    shell.size = {t.size.x, bodyH - kBodyClearance, t.size.z};
    shell.center = {0.0f, kBodyClearance + (bodyH - kBodyClearance) * 0.5f, 0.0f};
    shell.friction = 0.4f;

    parts.controller = &root.AddComponent<CarController>();
    parts.controls = &root.AddComponent<CarUserControl>();
    // The steering of each step goes on the attempt's recording, and comes from it in a replay.
    Replays& replays = Replays::Of(root.scene().engine());
    parts.controls->steeringTap = [&replays](float s) { return replays.Steering(s); };
    parts.audio = &root.AddComponent<CarAudio>();
    parts.speedometer = &root.AddComponent<Speedometer>();
    parts.fuel = AddFuelComponent(root, car.fuelNumber);
    if (parts.fuel) parts.fuel->m_Car = parts.controller;
    AddCarMarker(root, car.carouselIndex);
}

/// Wheels 0 front left, 1 front right, 2 rear left, 3 rear right: collider, skid effects and
/// the drawn wheel, each wired to the drive model.
void AddWheels(cp::Scene& scene, cp::GameObject& root, const CarInfo& car, CarParts& parts) {
    const CarTuning& t = car.tuning;
    CarController& controller = *parts.controller;
    const float wheelTop = t.wheelRadius + kSuspensionTravel * 0.6f;
    const cp::Vec3 wheelAt[4] = {{-t.track * 0.5f, wheelTop, t.wheelBase * 0.5f},
                                 {t.track * 0.5f, wheelTop, t.wheelBase * 0.5f},
                                 {-t.track * 0.5f, wheelTop, -t.wheelBase * 0.5f},
                                 {t.track * 0.5f, wheelTop, -t.wheelBase * 0.5f}};
    const char* wheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (size_t i = 0; i < 4; ++i) {
        cp::GameObject& w = scene.CreateObject(wheelNames[i], &root);
        w.transform().SetLocalPosition(wheelAt[i]);
        auto& wc = w.AddComponent<cp::WheelCollider>();
        wc.radius = t.wheelRadius;
        wc.suspensionDistance = kSuspensionTravel;
        // Stiffness follows the car's weight so every car sits at about the same height.
        wc.suspensionSpring.spring = t.mass * 24.0f;
        wc.suspensionSpring.damper = t.mass * 2.8f;
        wc.suspensionSpring.targetPosition = 0.5f;
        wc.mass = 20.0f;
        // A road tyre: it grips up to 1.2 times its load along the road, a locked wheel slides at
        // 0.8 (a stop from 50 km/h in about 12 m), and rolling costs 1.5 % of the load.
        wc.forwardFriction.extremumValue = 1.2f;
        wc.forwardFriction.asymptoteValue = 0.8f;
        wc.rollingResistance = 0.015f;
        parts.wheels[i] = &wc;

        auto& skid = AddCarSource(scene, w, "skid", true, CarSound::World);
        auto& fx = w.AddComponent<cp::WheelEffects>();
        fx.wheel = &wc;
        fx.skidSound = &skid;
        parts.wheelEffects[i] = &fx;

        cp::GameObject& mesh = scene.CreateObject(std::string(wheelNames[i]) + "Mesh", &root);
        mesh.transform().SetLocalPosition(wheelAt[i] - cp::Vec3{0.0f, kSuspensionTravel * 0.5f, 0.0f});
        auto& wr = mesh.AddComponent<cp::MeshRenderer>();
        wr.mesh = cp::MeshKind::Wheel;
        wr.variant = static_cast<int>(car.look.rims);
        wr.size = {kWheelWidth, t.wheelRadius * 2.0f, t.wheelRadius * 2.0f};

        controller.m_WheelColliders[i] = &wc;
        controller.m_WheelMeshes[i] = &mesh;
        controller.m_WheelEffects[i] = &fx;
    }
}

void Tune(CarController& controller, const CarTuning& t) {
    controller.m_CarDriveType = t.driveType;
    controller.m_CentreOfMassOffset = {0.0f, t.wheelRadius, 0.05f};
    controller.m_MaximumSteerAngle = t.steerAngle;
    controller.m_SteerHelper = 0.6f;
    controller.m_TractionControl = 1.0f;
    controller.m_FullTorqueOverAllWheels = t.fullTorque;
    controller.m_ReverseTorque = t.reverseTorque;
    controller.m_ReverseTopspeed = 20.0f;  // mph: 32 km/h, a reverse gear's top
    // Lifting off slows a car by about 0.3 m/s² on top of its rolling resistance.
    controller.m_EngineBraking = 0.3f * t.mass * t.wheelRadius;
    controller.m_Downforce = 100.0f;
    controller.m_SpeedType = SpeedType::MPH;
    controller.m_Topspeed = t.topSpeed;
    controller.m_SlipLimit = 0.35f;
    controller.m_BrakeTorque = t.brakeTorque;
}

void AddLights(cp::Scene& scene, cp::GameObject& root, int carouselIndex, CarUserControl& controls) {
    const cp::CarLamps l = cp::LampsOf(CarBodyOf(carouselIndex));
    using cp::LightType;
    controls.brakelights = MakeLampSet(scene, root, "BrakeLights",
                                       {{&l.tail, true, kRed, LightType::Point, 1.5f, 4.0f},
                                        {&l.tail, false, kRed, LightType::Point, 1.5f, 4.0f}});
    controls.reverselights = MakeLampSet(scene, root, "ReverseLights",
                                         {{&l.reverse, true, kWhite, LightType::Point, 1.0f, 5.0f},
                                          {&l.reverse, false, kWhite, LightType::Point, 1.0f, 5.0f}});
    controls.turnSignalLEFT = MakeLampSet(scene, root, "LeftIndicators",
                                          {{&l.frontIndicator, true, kAmber, LightType::Point, 1.0f, 3.0f},
                                           {&l.rearIndicator, true, kAmber, LightType::Point, 1.0f, 3.0f}});
    controls.turnSignalRIGHT = MakeLampSet(scene, root, "RightIndicators",
                                           {{&l.frontIndicator, false, kAmber, LightType::Point, 1.0f, 3.0f},
                                            {&l.rearIndicator, false, kAmber, LightType::Point, 1.0f, 3.0f}});
    controls.Hazards = MakeLampSet(scene, root, "HazardLights",
                                   {{&l.frontIndicator, true, kAmber, LightType::Point, 1.0f, 3.0f},
                                    {&l.frontIndicator, false, kAmber, LightType::Point, 1.0f, 3.0f},
                                    {&l.rearIndicator, true, kAmber, LightType::Point, 1.0f, 3.0f},
                                    {&l.rearIndicator, false, kAmber, LightType::Point, 1.0f, 3.0f}});
    controls.beamlow = MakeLampSet(scene, root, "LowBeams",
                                   {{&l.head, true, kWhite, LightType::Spot, 2.0f, 25.0f},
                                    {&l.head, false, kWhite, LightType::Spot, 2.0f, 25.0f}});
    controls.beamHigh = MakeLampSet(scene, root, "HighBeams",
                                    {{&l.head, true, kWhite, LightType::Spot, 3.5f, 60.0f},
                                     {&l.head, false, kWhite, LightType::Spot, 3.5f, 60.0f}});
}

void AddSounds(cp::Scene& scene, cp::GameObject& root, CarUserControl& controls, CarAudio& audio) {
    cp::AudioSource* src = nullptr;
    controls.enginestart =
        &MakeSoundHolder<AudioEngineStart>(scene, root, "EngineStartSound", "engine_start", false, CarSound::World, src);
    controls.enginestart->sound = src;
    controls.gearsound =
        &MakeSoundHolder<Audio_Gearshift>(scene, root, "GearShiftSound", "gear_shift", false, CarSound::Cabin, src);
    controls.gearsound->sound = src;
    // The ticking and the horn run for as long as they are switched on or held.
    controls.hazardsound =
        &MakeSoundHolder<Audio_Hazards>(scene, root, "IndicatorSound", "indicator_tick", true, CarSound::Cabin, src);
    controls.hazardsound->Sound = src;
    controls.horn = &MakeSoundHolder<Audio_Horn>(scene, root, "HornSound", "horn", true, CarSound::Cabin, src);
    controls.horn->sound = src;
    auto& hits = root.AddComponent<CarAudioHits>();
    hits.impact = &AddCarSource(scene, scene.CreateObject("ImpactSound", &root), "impact", false, CarSound::World);
    hits.scrape = &AddCarSource(scene, scene.CreateObject("ScrapeSound", &root), "scrape", true, CarSound::World);
    auto& sensors = root.AddComponent<ParkingSensors>();
    sensors.beep = &AddCarSource(scene, scene.CreateObject("SensorBeepSound", &root), "sensor_beep", false, CarSound::Cabin);
    sensors.tone = &AddCarSource(scene, scene.CreateObject("SensorToneSound", &root), "sensor_tone", true, CarSound::Cabin);
    controls.enginesound = &audio;
    auto& clips = scene.engine().audio().clips();
    audio.lowAccelClip = clips.Get("engine_low_accel");
    audio.lowDecelClip = clips.Get("engine_low_decel");
    audio.highAccelClip = clips.Get("engine_high_accel");
    audio.highDecelClip = clips.Get("engine_high_decel");
}

/// A view the camera button offers, as an empty object under the camera named as the button
/// shows it.
ViewPreset& AddView(cp::Scene& scene, cp::GameObject& camObj, const char* name, const ChaseView::View& v) {
    auto& preset = scene.CreateObject(name, &camObj).AddComponent<ViewPreset>();
    preset.view = v;
    return preset;
}

/// Lines on the ground behind the car for the rear view, banded by distance, hidden until it shows.
ReverseGuides& AddReverseGuides(cp::Scene& scene, cp::GameObject& root, const CarTuning& t, const CarParts& parts) {
    auto& guides = root.AddComponent<ReverseGuides>();
    guides.front = {parts.wheels[0], parts.wheels[1]};
    guides.wheelBase = t.wheelBase;
    guides.rearAxle = -t.wheelBase * 0.5f;
    guides.halfWidth = t.size.x * 0.5f;
    guides.rearEnd = -t.size.z * 0.5f;
    cp::GameObject& lines = scene.CreateObject("ReverseGuides", &root);
    guides.lines = &lines;
    const cp::Color bands[3] = {{0.95f, 0.15f, 0.1f, 1}, {1.0f, 0.75f, 0.1f, 1}, {0.2f, 0.9f, 0.3f, 1}};
    constexpr int kPiecesPerBand = 3;
    auto piece = [&](const std::string& name, int band, cp::Vec3 size) {
        auto& r = scene.CreateObject(name, &lines).AddComponent<cp::MeshRenderer>();
        r.size = size;
        r.castShadows = false;
        r.material->color = bands[band];
        r.material->emission = bands[band];
        r.material->EnableKeyword("_EMISSION");
        return &r;
    };
    for (int band = 0; band < 3; ++band) {
        for (int i = 0; i < kPiecesPerBand; ++i) {
            const std::string n = std::to_string(band * kPiecesPerBand + i);
            guides.left.push_back(piece("GuideLeft" + n, band, {0.045f, 0.02f, 0.3f}));
            guides.right.push_back(piece("GuideRight" + n, band, {0.045f, 0.02f, 0.3f}));
        }
        guides.bars.push_back(piece("GuideBar" + std::to_string(band), band, {t.size.x, 0.02f, 0.05f}));
    }
    lines.SetActive(false);
    return guides;
}

/// The chase rig: it must start as a child of the car. The camera hangs from the touch orbit's
/// pivot and offers the views of the camera button, and the rear view while reversing.
void AddChaseRig(cp::Scene& scene, cp::GameObject& root, const CarTuning& t, CarParts& parts) {
    cp::GameObject& rig = scene.CreateObject("CarCamRig", &root);
    parts.chaseRig = &rig.AddComponent<CarCam>();
    cp::GameObject& pivot = scene.CreateObject("CameraPivot", &rig);
    auto& orbit = pivot.AddComponent<CameraTouch>();
    orbit.Cam = &pivot;
    parts.touchOrbit = &orbit;
    parts.chaseRig->orbit = &pivot.transform();
    cp::GameObject& camObj = scene.CreateObject("ChaseCamera", &pivot);
    auto& view = camObj.AddComponent<ChaseView>();
    view.rig = parts.chaseRig;
    view.view = {.height = 1.6f + t.size.y, .distance = 3.2f + t.size.z, .pitch = 14.0f, .lookHeight = t.size.y + 0.3f};
    camObj.transform().SetLocalPosition({0.0f, view.view.height, -view.view.distance});
    camObj.transform().SetLocalEulerAngles({view.view.pitch, 0.0f, 0.0f});
    // The rig, the orbit and the view all move the camera in FixedUpdate.
    camObj.AddComponent<cp::InterpolatedMotion>();
    auto& cam = camObj.AddComponent<cp::Camera>();
    cam.fieldOfView = 60.0f;
    cam.depth = 1.0f;
    parts.camera = &cam;

    auto& views = camObj.AddComponent<CameraViews>();
    views.chase = &view;
    views.camera = &cam;
    views.orbit = &orbit;
    auto& cycle = camObj.AddComponent<CameraSwitch>();
    views.views = &cycle;
    cycle.objects.push_back(&AddView(scene, camObj, "CHASE", view.view).gameObject());
    // Higher and steeper: more of the ground around the car, still from behind.
    cycle.objects.push_back(
        &AddView(scene, camObj, "HIGH",
                 {.height = 4.5f + t.size.y, .distance = 4.0f + t.size.z, .pitch = 32.0f, .lookHeight = t.size.y * 0.5f})
             .gameObject());
    // Straight down from high enough to see a bay's width on each side of the car.
    ViewPreset& above =
        AddView(scene, camObj, "TOP", {.height = 14.0f + t.size.z, .distance = 0.0f, .pitch = 90.0f, .lookHeight = 1.0f});
    above.orbit = false;
    above.fromAbove = true;
    cycle.objects.push_back(&above.gameObject());
    // Just outside the back of the car, looking back and down over the guide lines, wide.
    ViewPreset& rear = AddView(scene, camObj, "REAR",
                               {.height = t.size.y * 0.75f,
                                .distance = -(t.size.z * 0.5f + 0.05f),
                                .pitch = 28.0f,
                                .lookHeight = t.size.y * 0.5f,
                                .yaw = 180.0f});
    rear.orbit = false;
    rear.fieldOfView = 80.0f;
    views.rear = &rear;
    views.guides = &AddReverseGuides(scene, root, t, parts);
    parts.views = &views;
}

}  // namespace

CarParts BuildCar(cp::Scene& scene, int carouselIndex, const CarPrefabOptions& options) {
    if (carouselIndex < 0 || carouselIndex >= kCarCount) carouselIndex = 0;
    const CarInfo& car = kCars[static_cast<size_t>(carouselIndex)];
    const CarTuning& t = car.tuning;
    CarParts parts;

    cp::GameObject& root = scene.CreateObject(t.name, options.parent);
    parts.root = &root;
    root.SetTag("Player");
    root.transform().SetPosition(options.position);
    root.transform().SetRotation(cp::Quat::AngleAxis(options.yaw, cp::Vec3::Up()));

    AddBody(root, car, parts);
    AddWheels(scene, root, car, parts);
    Tune(*parts.controller, t);
    AddLights(scene, root, car.carouselIndex, *parts.controls);
    parts.plate = &AddCarPlate(scene, root, "Plate", car.carouselIndex, kBodyBottom);
    AddSounds(scene, root, *parts.controls, *parts.audio);
    if (options.withCamera) AddChaseRig(scene, root, t, parts);

    if (!options.active) root.SetActive(false);
    if (options.decorate) options.decorate(parts, carouselIndex);
    return parts;
}

}  // namespace carpark
