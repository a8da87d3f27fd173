// The driver controls: engine start, pedals, selector, traction control and steering modes.
#include <gtest/gtest.h>

#include <string>

#include "CarFixture.h"
#include "core/SoundHolders.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Image.h"
#include "vehicle/BackButton.h"
#include "vehicle/CarAudio.h"
#include "vehicle/CarController.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/ForwardButton.h"

using carpark::keys::Acc;
using carpark::keys::CurrF;
using carpark::keys::Drivesel;
using carpark::keys::Steeringmode;

TEST(Controls, TheStartButtonIsTheOnlyDrivingControlUntilTheEngineRuns) {
    CarFixture f;
    // Repeated over three steps, since the controls must stay hidden and not just start that way.
    for (int i = 0; i < 3; ++i) {
        f.Steps(1);
        EXPECT_TRUE(f.Shown("StartEngineButton"));
        EXPECT_FALSE(f.Shown("GasPedal"));
        EXPECT_FALSE(f.Shown("DriveButton"));
        EXPECT_FALSE(f.Shown("ReverseButton"));
        EXPECT_FALSE(f.Shown("D")) << "the drive lamp lit beside a hidden selector";
        EXPECT_FALSE(f.ui().Down(f.Ui("GasPedal")));
    }
    EXPECT_EQ(f.prefs().GetInt(Acc), 0);
    EXPECT_FALSE(f.car.audio->m_StartedSound);

    // The press sets EngineON and plays the start sound at once; the buttons change over only in
    // the next step.
    ASSERT_TRUE(f.ui().Press(f.Ui("StartEngineButton")));
    EXPECT_EQ(f.car.controls->EngineON, 1);
    EXPECT_EQ(f.car.controls->enginestart->sound->playCount(), 1);
    f.Steps(1);
    EXPECT_FALSE(f.Shown("StartEngineButton"));
    EXPECT_TRUE(f.Shown("GasPedal"));
    EXPECT_TRUE(f.Shown("DriveButton"));
    EXPECT_TRUE(f.Shown("ReverseButton"));
    EXPECT_TRUE(f.Shown("D")) << "the car starts in drive: its lamp lit with the selector";
    EXPECT_FALSE(f.Shown("R"));

    // Four looping engine sources, all playing; the revs and throttle drive them.
    const auto* a = f.car.audio;
    for (auto* s : {a->m_LowAccel, a->m_LowDecel, a->m_HighAccel, a->m_HighDecel}) {
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_TRUE(s->loop);
        EXPECT_EQ(s->minDistance, 5.0f);
    }
    f.ui().Down(f.Ui("GasPedal"));
    f.Seconds(0.5f);
    f.Frame();
    // With the accelerator down, the low acceleration source must be louder than its deceleration
    // twin.
    EXPECT_GT(a->m_LowAccel->volume, a->m_LowDecel->volume);
    EXPECT_GE(a->m_LowAccel->pitch, a->lowPitchMin);
}

TEST(Controls, TheCarStartsInDriveOnAFreshStore) {
    CarFixture f;
    f.Steps(1);
    // The selector is stored as 1 for drive, -1 for reverse and 0 for no gear.
    EXPECT_EQ(f.prefs().GetInt(Drivesel), 1);
    EXPECT_TRUE(f.Ui("D").GetComponent<cp::Image>()->enabled());
    EXPECT_FLOAT_EQ(f.prefs().GetFloat(CurrF), 100.0f);
}

TEST(Controls, TheAcceleratorSamplesTheSelectorOnlyWhenPressed) {
    CarFixture f;
    f.StartEngine();
    auto& c = *f.car.controls;
    ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
    EXPECT_EQ(c.input, 1);
    EXPECT_EQ(f.prefs().GetInt(Acc), 1);
    // Called directly instead of through the reverse button, because the button would also lift
    // the accelerator and hide what is tested here. The held pedal keeps input 1 although the
    // selector is now -1; only the release and new press below turn it into -1.
    c.Backward();  // the selector changes while the pedal is held
    EXPECT_EQ(f.prefs().GetInt(Drivesel), -1);
    f.Steps(2);
    EXPECT_EQ(c.input, 1);
    f.ui().Up(f.Ui("GasPedal"));
    EXPECT_EQ(c.input, 0);
    EXPECT_EQ(f.prefs().GetInt(Acc), 0);
    f.ui().Down(f.Ui("GasPedal"));
    EXPECT_EQ(c.input, -1);
}

TEST(Controls, EachPedalReleasesOnlyItself) {
    struct Case {
        const char* released;
        bool accelerating, braking;  // after the release
    };
    const Case cases[] = {
        {"GasPedal", false, true},
        {"BrakePedal", true, false},
        {"ReverseButton", false, true},  // a gear change lifts the accelerator, never the brake
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.released);
        // A new car for each case, so no pedal stays down from the one before.
        CarFixture f;
        f.StartEngine();
        auto& c = *f.car.controls;
        ASSERT_TRUE(f.ui().Down(f.Ui("GasPedal")));
        ASSERT_TRUE(f.ui().Down(f.Ui("BrakePedal")));
        // Only this case presses a third control. The gear change must not disturb the brake, so
        // the checks that follow hold for all three cases.
        if (std::string(k.released) == "ReverseButton") {
            ASSERT_TRUE(f.ui().Down(f.Ui("ReverseButton")));
        }
        EXPECT_EQ(c.handbrake, 1.0f);
        EXPECT_TRUE(c.brakelights[0]->enabled());
        f.Steps(1);
        for (auto* w : f.car.wheels) EXPECT_EQ(w->brakeTorque, 3.4028235e38f);  // held brake beats the accelerator
        f.ui().Up(f.Ui(k.released));
        // Input, handbrake and brake lights answer the release at once, while the wheels get their
        // new brake torque in the next step. That is why the torque is checked after another
        // Steps(1).
        EXPECT_EQ(c.input != 0, k.accelerating);
        EXPECT_EQ(f.prefs().GetInt(Acc), k.accelerating ? 1 : 0);
        EXPECT_EQ(c.handbrake, k.braking ? 1.0f : 0.0f);
        EXPECT_EQ(c.brakelights[0]->enabled(), k.braking);
        f.Steps(1);
        for (auto* w : f.car.wheels) EXPECT_EQ(w->brakeTorque > 0.0f, k.braking);
    }
}

TEST(Controls, ThePedalAndSelectorAreHiddenFromTheFirstFrame) {
    // The constructor's frame lasts 1/60 s, about 0.0167, which is shorter than a 0.02 s physics
    // step, so none has run. Hiding that was done only in a step would show the controls for this
    // frame.
    CarFixture f;  // one frame, no physics step yet
    ASSERT_EQ(f.engine.time().fixedStepCount(), 0);
    for (const char* name : {"GasPedal", "DriveButton", "ReverseButton", "ReverseButtonLabel"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(f.Shown(name));
    }
    EXPECT_TRUE(f.Shown("StartEngineButton"));
    EXPECT_FALSE(f.ui().Down(f.Ui("GasPedal")));
    EXPECT_EQ(f.car.controls->input, 0);
    // The selector's R label shows with its button, and only with it.
    f.StartEngine();
    EXPECT_TRUE(f.Shown("ReverseButton"));
    EXPECT_TRUE(f.Shown("ReverseButtonLabel"));
}

TEST(Controls, AnAcceleratorLeftDownByAKilledGameIsLiftedAtTheStart) {
    // The stale 1 is in the store before the scene is built and must be gone once the constructor
    // returns.
    CarFixture f(0, [](cp::Prefs& p) { p.SetInt(Acc, 1); });
    EXPECT_EQ(f.prefs().GetInt(Acc), 0);
    f.Steps(1);
    // Fuel is read after the first step and compared exactly 150 steps later, so even a tiny burn
    // per step would fail the test.
    const float fuel = f.prefs().GetFloat(CurrF);
    ASSERT_GT(fuel, 0.0f);
    f.Seconds(3.0f);
    EXPECT_EQ(f.prefs().GetFloat(CurrF), fuel) << "no fuel burns with the engine off";
}

TEST(Controls, TheReverseButtonSelectsReverse) {
    CarFixture f;
    f.StartEngine();
    auto& c = *f.car.controls;
    ASSERT_EQ(carpark::BackButton::instance, f.Ui("ReverseButton").GetComponent<carpark::BackButton>());
    EXPECT_EQ(carpark::BackButton::instance->car, &c);
    ASSERT_TRUE(f.ui().Down(f.Ui("ReverseButton")));
    EXPECT_EQ(f.prefs().GetInt(Drivesel), -1);
    EXPECT_TRUE(f.Ui("R").GetComponent<cp::Image>()->enabled());
    EXPECT_FALSE(f.Ui("D").GetComponent<cp::Image>()->enabled());
    EXPECT_TRUE(c.reverselights[0]->enabled());
    // Checked before drive is selected, so it counts the sound of this one gear change.
    EXPECT_EQ(c.gearsound->sound->playCount(), 1);
    f.ui().Up(f.Ui("ReverseButton"));
    f.ui().Press(f.Ui("DriveButton"));
    EXPECT_EQ(f.prefs().GetInt(Drivesel), 1);
    EXPECT_FALSE(c.reverselights[0]->enabled());
}

TEST(Controls, PedalInstancesAreClearedWhenTheirSceneGoes) {
    {
        CarFixture f;
        EXPECT_NE(carpark::ForwardButton::instance, nullptr);
        EXPECT_NE(carpark::BackButton::instance, nullptr);
    }
    EXPECT_EQ(carpark::ForwardButton::instance, nullptr);
    EXPECT_EQ(carpark::BackButton::instance, nullptr);
}

TEST(Controls, AnEmptyTankForcesNoGear) {
    CarFixture f(0, [](cp::Prefs& p) {
        // The arrays count from zero, so fuel number 5 is at index 4. With the flag already set,
        // the stored 0 is kept as an empty tank instead of getting its first fill.
        p.SetInt(carpark::keys::NewC[4], 1);  // the car at carousel index 0 has fuel number 5
        p.SetFloat(carpark::keys::Fuelammount[4], 0.0f);
    });
    f.StartEngine();
    EXPECT_EQ(f.prefs().GetInt(Drivesel), 0);
    f.car.controls->Backward();
    EXPECT_EQ(f.prefs().GetInt(Drivesel), 0);
    EXPECT_TRUE(f.Ui("R").GetComponent<cp::Image>()->enabled());  // lit by the call...
    EXPECT_TRUE(f.car.controls->reverselights[0]->enabled());
    f.Steps(1);
    EXPECT_FALSE(f.Ui("R").GetComponent<cp::Image>()->enabled());  // ...dark at the next step
    // The pedal samples the selector when pressed, and with gear 0 that gives no drive input.
    f.ui().Down(f.Ui("GasPedal"));
    EXPECT_EQ(f.car.controls->input, 0);
}

TEST(Controls, TractionControlSwitchesAndShowsItsLamps) {
    CarFixture f;
    auto& c = *f.car.controls;
    EXPECT_TRUE(f.Ui("TCSOnLamp").GetComponent<cp::Image>()->enabled());
    // Traction control starts on. The button takes it from 1 to 0 and the direct call below back
    // to 1, and the lamps follow each time without a physics step.
    f.ui().Press(f.Ui("TCSButton"));
    EXPECT_EQ(f.car.controller->m_TractionControl, 0.0f);
    EXPECT_FALSE(f.Ui("TCSOnLamp").GetComponent<cp::Image>()->enabled());
    EXPECT_TRUE(f.Ui("TCSOffLamp").GetComponent<cp::Image>()->enabled());
    c.TCS();
    EXPECT_EQ(f.car.controller->m_TractionControl, 1.0f);
    EXPECT_TRUE(f.Ui("TCSOnLamp").GetComponent<cp::Image>()->enabled());
    EXPECT_FALSE(f.Ui("TCSOffLamp").GetComponent<cp::Image>()->enabled());
}

TEST(Controls, SteeringModesShowTheirControls) {
    struct Case {
        int mode;
        bool wheel, arrows;
    };
    CarFixture f;
    // Mode 0 shows the wheel, mode 1 the arrows and mode 2, which steers by tilt, neither; the
    // unknown mode 7 also shows neither. The step after each change lets the car read the new
    // mode.
    for (const Case c : {Case{1, false, true}, Case{0, true, false}, Case{2, false, false}, Case{7, false, false}}) {
        SCOPED_TRACE(c.mode);
        f.prefs().SetInt(Steeringmode, c.mode);
        f.Steps(1);
        EXPECT_EQ(f.Ui("SteeringWheel").activeSelf(), c.wheel);
        EXPECT_EQ(f.Ui("ArrowLeft").activeSelf(), c.arrows);
        EXPECT_EQ(f.Ui("ArrowRight").activeSelf(), c.arrows);
    }
}

TEST(Controls, TiltSteersWithADeadZoneAndLessAtSpeed) {
    struct Case {
        float tilt;
        float speed;  // m/s
        float steering;
    };
    // A tilt of 0.04 falls in the dead zone either way. Below 12 m/s the tilt counts 1.6 times, so
    // 0.05 gives 0.08 and -0.5 gives -0.8; from 12 m/s it counts 1.3 times, so 0.05 gives 0.065.
    // Full tilt would be 1.6 and is cut to 1.
    const Case cases[] = {
        {0.04f, 5.0f, 0.0f},    {-0.04f, 5.0f, 0.0f}, {0.05f, 11.0f, 0.08f},
        {0.05f, 12.0f, 0.065f}, {-0.5f, 3.0f, -0.8f}, {1.0f, 0.0f, 1.0f},  // clamped by the drive model
    };
    CarFixture f;
    f.Seconds(0.5f);
    f.prefs().SetInt(Steeringmode, 2);
    f.engine.input().SetKey(cp::Key::A, true);  // the touch axis is ignored in tilt mode
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tilt << " at " << c.speed);
        f.engine.input().SetAcceleration({c.tilt, 0, 0});
        // Straight along the world axis, so the speed is exact at the 12 m/s boundary.
        f.car.body->SetVelocity({0, 0, c.speed});
        // One step per case: the car reads the speed just set before physics can change it, so the
        // next line can compare exactly.
        f.Steps(1);
        EXPECT_EQ(f.car.controls->speed, c.speed);
        EXPECT_NEAR(f.car.controller->m_SteerAngle, c.steering * f.car.controller->m_MaximumSteerAngle, 1e-4f);
    }
}

TEST(Controls, TheScreenDrivesWhicheverCarIsActive) {
    // Built by hand because CarFixture makes only one car. The callback fills these locals by
    // reference, so they must outlive the scene's loading.
    cp::Engine engine;
    engine.log().SetEcho(false);
    carpark::CarParts a, b;
    carpark::DrivingScreen screen;
    engine.scenes().Register(0, "TwoCars", [&](cp::Scene& s) {
        cp::GameObject& ground = s.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<cp::BoxCollider>().size = {100, 1, 100};
        carpark::CarPrefabOptions left, right;
        left.position = {-5, 0, 0};
        // The left car is inactive but still handed to the screen, and it comes first in the list,
        // so picking the first entry would be caught.
        left.active = false;
        right.position = {5, 0, 0};
        a = carpark::BuildCar(s, 2, left);
        b = carpark::BuildCar(s, 7, right);
        carpark::CarUserControl* cars[] = {a.controls, b.controls};
        screen = carpark::BuildDrivingScreen(s, cars);
    });
    engine.scenes().LoadScene(0);
    for (int i = 0; i < 3; ++i) engine.Frame(0.02f);
    auto& ui = engine.activeScene()->System<cp::UiSystem>();
    EXPECT_EQ(screen.ActiveCar(), b.controls);
    EXPECT_EQ(carpark::ForwardButton::instance->car, b.controls) << "the car that started claims the pedal";
    ASSERT_TRUE(ui.Press(*screen.startEngineButton));
    EXPECT_EQ(b.controls->EngineON, 1);
    EXPECT_EQ(a.controls->EngineON, 0);
    // The pedal is hidden until a step after the engine starts, so Down would fail without this
    // frame.
    engine.Frame(0.02f);
    ASSERT_TRUE(ui.Down(*screen.gasPedal));
    EXPECT_EQ(b.controls->input, 1);
    EXPECT_EQ(a.controls->input, 0);
}
