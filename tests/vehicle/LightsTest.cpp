// Indicators, hazards, beams and horn of the driver controls, and the keyboard light switches.
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "core/SoundHolders.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "vehicle/CarUserControl.h"
#include "vehicle/brake_light.h"
#include "vehicle/on_off_light.h"

using namespace carpark;

namespace {

// Checks the driver's light controls on a complete car, through screen buttons, direct calls and
// keys. A switch is judged by its set of lights, by the matching lamp on the screen, and for
// indicators by the shared ticking sound. Indicators and hazards exclude one another, so the tests
// switch from one to the next without turning the first off. AllOn and AllOff are not opposites: a
// mixed set fails both, and an empty one passes both.
bool AllOn(const std::vector<cp::Light*>& ls) {
    for (auto* l : ls)
        if (!l->enabled()) return false;
    return true;
}
bool AllOff(const std::vector<cp::Light*>& ls) {
    for (auto* l : ls)
        if (l->enabled()) return false;
    return true;
}

}  // namespace

TEST(Lights, SwitchingIndicatorsKeepsTheTickingUntilTheActiveOneGoesOff) {
    CarFixture f;
    auto& c = *f.car.controls;
    cp::AudioSource* tick = c.hazardsound->Sound;
    f.ui().Press(f.Ui("LeftIndicatorButton"));
    EXPECT_TRUE(AllOn(c.turnSignalLEFT));
    EXPECT_TRUE(tick->isPlaying());
    EXPECT_TRUE(c.LeftLight[0]->enabled());
    // The ticking plays before and after the change of side, so only the play count can tell a
    // restart from a sound that ran on.
    const int starts = tick->playCount();

    f.ui().Press(f.Ui("RightIndicatorButton"));
    EXPECT_TRUE(AllOn(c.turnSignalRIGHT));
    EXPECT_TRUE(AllOff(c.turnSignalLEFT));
    EXPECT_FALSE(c.LeftLight[0]->enabled());
    EXPECT_TRUE(c.RightLight[0]->enabled());
    EXPECT_TRUE(tick->isPlaying());
    EXPECT_GT(tick->playCount(), starts);  // a fresh start of the ticking

    // Pressing the side that is already active switches it off, and only then does the ticking
    // stop.
    f.ui().Press(f.Ui("RightIndicatorButton"));
    EXPECT_TRUE(AllOff(c.turnSignalRIGHT));
    EXPECT_FALSE(c.RightLight[0]->enabled());
    EXPECT_FALSE(tick->isPlaying());
}

TEST(Lights, HazardsCancelTheIndicators) {
    CarFixture f;
    auto& c = *f.car.controls;
    // Called directly rather than through the buttons, so this covers the rules between the modes
    // and not the wiring of the screen.
    c.SignalLEFT();
    c.SignalHAZARDS();
    EXPECT_TRUE(AllOn(c.Hazards));
    EXPECT_TRUE(AllOff(c.turnSignalLEFT));
    EXPECT_FALSE(c.LeftLight[0]->enabled());
    EXPECT_TRUE(c.hazardLights[0]->enabled());
    // The cancelling works the other way too: an indicator puts the hazards and their lamp out.
    c.SignalRIGHT();
    EXPECT_TRUE(AllOff(c.Hazards));
    EXPECT_FALSE(c.hazardLights[0]->enabled());
    EXPECT_TRUE(AllOn(c.turnSignalRIGHT));
}

TEST(Lights, MixedSetsFlipLightByLightAndTheLampFollowsTheLast) {
    CarFixture f;
    auto& c = *f.car.controls;
    // The set now reads on, off. Each light is flipped by itself, giving off, on, and since the
    // last light ended on, the lamp lights and the ticking plays. The set needs at least two
    // lights for this.
    c.turnSignalLEFT[0]->SetEnabled(true);  // second light still off
    c.SignalLEFT();
    EXPECT_FALSE(c.turnSignalLEFT[0]->enabled());
    EXPECT_TRUE(c.turnSignalLEFT[1]->enabled());
    EXPECT_TRUE(c.LeftLight[0]->enabled());
    EXPECT_TRUE(c.hazardsound->Sound->isPlaying());
}

TEST(Lights, BeamsAndHorn) {
    CarFixture f;
    auto& c = *f.car.controls;
    // The low beam is a toggle, one full press for on and another for off. The high beam and the
    // horn below last only from Down to Up.
    f.ui().Press(f.Ui("LowBeamButton"));
    EXPECT_TRUE(AllOn(c.beamlow));
    EXPECT_TRUE(c.beamON[0]->enabled());
    f.ui().Press(f.Ui("LowBeamButton"));
    EXPECT_TRUE(AllOff(c.beamlow));
    EXPECT_FALSE(c.beamON[0]->enabled());

    f.ui().Down(f.Ui("HighBeamButton"));
    EXPECT_TRUE(AllOn(c.beamHigh));
    EXPECT_TRUE(c.HbeamON[0]->enabled());
    f.ui().Up(f.Ui("HighBeamButton"));
    EXPECT_TRUE(AllOff(c.beamHigh));
    EXPECT_FALSE(c.HbeamON[0]->enabled());

    f.ui().Down(f.Ui("HornButton"));
    EXPECT_TRUE(c.horn->sound->isPlaying());
    f.ui().Up(f.Ui("HornButton"));
    EXPECT_FALSE(c.horn->sound->isPlaying());
}

TEST(Lights, KeyboardSwitches) {
    CarFixture f;
    cp::GameObject& o = f.scene().CreateObject("KeyLights");
    auto& a = o.AddComponent<cp::Light>();
    auto& b = o.AddComponent<cp::Light>();
    auto& held = o.AddComponent<brake_light>();
    // Each switch gets a light of its own, so a key's effect on one cannot be mistaken for the
    // other's.
    held.lights = {&a};
    held.keyboard = cp::Key::Space;
    held.keyboard2 = cp::Key::S;
    auto& toggle = o.AddComponent<on_off_light>();
    toggle.lights = {&b};
    toggle.keyboard = cp::Key::L;
    // One frame with no key down comes first, so that the lights' starting state is known before
    // anything flips.
    f.Frame();
    ASSERT_TRUE(a.enabled());
    f.engine.input().SetKey(cp::Key::Space, true);
    f.Frame();
    EXPECT_FALSE(a.enabled());
    f.Frame();
    EXPECT_FALSE(a.enabled());  // held: stays flipped
    f.engine.input().SetKey(cp::Key::Space, false);
    f.Frame();
    // Letting go flips the light back, so a light that starts on is dark only while the key is
    // held.
    EXPECT_TRUE(a.enabled());

    f.engine.input().SetKey(cp::Key::L, true);
    f.Frame();
    EXPECT_FALSE(b.enabled());
    f.engine.input().SetKey(cp::Key::L, false);
    f.Frame();
    // Unlike the held switch, this one acts on the press alone and ignores the release.
    EXPECT_FALSE(b.enabled());
}
