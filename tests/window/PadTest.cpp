// A game pad: SDL's virtual game controller (no device needed) drives a car through the game's
// own key map, plugged in and pulled out mid-drive; the on-screen controls fade while it drives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "app/KeyMap.h"
#include "platform/ui/Image.h"
#include "platform/window/PadInput.h"
#include "platform/window/SdlPads.h"
#include "vehicle/CarFixture.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/PadFade.h"

namespace {

TEST(PadInput, TheStickHasADeadZoneAndTheTriggersHoldWithoutFlicker) {
    struct StickCase {
        float x, steer;
    };
    for (const StickCase c : {StickCase{0.0f, 0.0f},
                              {0.1f, 0.0f},
                              {-0.15f, 0.0f},
                              {0.575f, 0.5f},
                              {-0.575f, -0.5f},
                              {1.0f, 1.0f},
                              {-1.2f, -1.0f},
                              {std::nanf(""), 0.0f}})
        EXPECT_NEAR(cp::PadInput::Steer(c.x), c.steer, 1e-5f) << c.x;

    cp::Input in;
    cp::KeyButtons keys;
    cp::PadInput pad;
    cp::PadState s;
    s.connected = true;
    // A trigger goes down past 0.35 and comes up under 0.2: between, it stays as it was.
    struct TriggerCase {
        float value;
        bool held;
    };
    for (const TriggerCase c :
         {TriggerCase{0.3f, false}, {0.4f, true}, {0.25f, true}, {0.3f, true}, {0.15f, false}, {0.3f, false}}) {
        s.rightTrigger = c.value;
        pad.Feed(s, in, keys, nullptr);
        EXPECT_EQ(in.GetKey(cp::Key::PadRightTrigger), c.held) << c.value;
    }
    // The d-pad's sides steer at full lock when the stick rests; the stick wins when it moves.
    s.rightTrigger = 0.0f;
    s.button(cp::Key::PadLeft) = true;
    pad.Feed(s, in, keys, nullptr);
    EXPECT_EQ(in.GetAxis("Horizontal"), -1.0f);
    s.leftX = 0.575f;
    pad.Feed(s, in, keys, nullptr);
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.5f, 1e-5f);
    // Pulled out: everything it held lets go.
    pad.Feed(cp::PadState{}, in, keys, nullptr);
    EXPECT_FALSE(in.GetKey(cp::Key::PadLeft));
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
}

// A virtual pad on SDL's game-controller API, read as the window reads a real one.
struct VirtualPad {
    int index = -1;
    SDL_Joystick* stick = nullptr;
    void Plug() {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
    }
    void Pull() {
        SDL_JoystickClose(stick);
        stick = nullptr;
        SDL_JoystickDetachVirtual(index);
    }
    void Button(SDL_GameControllerButton b, bool down) const { SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0); }
    void Axis(SDL_GameControllerAxis a, float v) const {
        SDL_JoystickSetVirtualAxis(stick, a, static_cast<Sint16>(std::lround(v * 32767.0f)));
    }
    void Tap(SDL_GameControllerButton b, const std::function<void()>& frame) const {
        Button(b, true);
        frame();
        Button(b, false);
        frame();
    }
};

TEST(Pad, AVirtualPadDrivesTheCarAndTheControlsMakeWayUntilTheNextTouch) {
    cp::SdlPads pads;
    if (!pads.ready()) {
        std::puts("Pad: SDL's game controllers are not available here; the pad is not tested");
        GTEST_SKIP();
    }
    CarFixture f;
    cp::KeyButtons keys(carpark::GameKeyBindings());
    cp::PadInput padInput;
    auto frame = [&] {
        SDL_PumpEvents();
        padInput.Feed(pads.Read(), f.engine.input(), keys, &f.scene());
        f.Frame(0.02f);
    };
    auto seconds = [&](float s) {
        for (int i = 0; i < static_cast<int>(s / 0.02f); ++i) frame();
    };
    VirtualPad pad;
    pad.Plug();
    if (::testing::Test::HasFatalFailure()) return;
    frame();
    ASSERT_TRUE(pads.Read().connected);
    auto& fade = *f.screen.canvas->GetComponent<carpark::PadFade>();
    auto* gas = f.screen.gasPedal->GetComponent<cp::Image>();
    const float gasAlpha = gas->color.a;

    pad.Tap(SDL_CONTROLLER_BUTTON_A, frame);
    ASSERT_EQ(f.car.controls->EngineON, 1) << "the south button starts the engine";
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    seconds(2.0f);
    EXPECT_GT(f.forwardSpeed(), 2.0f) << "the right trigger is the gas pedal";

    // Still accelerating, the stick steers right.
    const float x0 = f.car.root->transform().position().x;
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    seconds(1.0f);
    EXPECT_GT(f.car.root->transform().position().x - x0, 0.3f) << "the stick steers";

    EXPECT_FLOAT_EQ(fade.level(), fade.faded);
    EXPECT_NEAR(gas->color.a, gasAlpha * fade.faded, 1e-4f) << "the pedals fade while the pad drives";

    // Pulled out mid-drive: the gas is let go; plugged back in, the left trigger brakes.
    pad.Pull();
    seconds(0.5f);
    EXPECT_FALSE(pads.Read().connected);
    EXPECT_EQ(f.prefs().GetInt(carpark::keys::Acc), 0) << "a pad pulled out leaves no pedal held";
    pad.Plug();
    if (::testing::Test::HasFatalFailure()) return;
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    seconds(3.0f);
    EXPECT_LT(std::fabs(f.forwardSpeed()), 0.3f) << "the left trigger brakes";
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
    pad.Tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, frame);
    EXPECT_EQ(f.prefs().GetInt(carpark::keys::Drivesel), -1) << "the left shoulder selects reverse";
    pad.Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, frame);
    EXPECT_EQ(f.prefs().GetInt(carpark::keys::Drivesel), 1) << "the right shoulder selects drive";

    // The next touch brings the controls back in full.
    f.engine.input().PointerDown(7, {5.0f, 5.0f});
    frame();
    f.engine.input().PointerUp(7, {5.0f, 5.0f});
    frame();
    EXPECT_FLOAT_EQ(fade.level(), 1.0f);
    EXPECT_FLOAT_EQ(gas->color.a, gasAlpha);
    pad.Pull();
}

}  // namespace
