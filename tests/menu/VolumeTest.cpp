// The music and effects sliders of the settings page: dragged with a finger, kept in the store,
// following the store, and handed to the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MenuFixture.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace carpark::test {
namespace {

struct VolumeTest : ::testing::Test, MenuFixture {
    void OpenSettings() {
        Open();
        ASSERT_TRUE(Press("SettingsButton"));
        Frames(1);
    }
    /// A point of the slider's track, `t` of the way along, in screen pixels (origin bottom left).
    cp::Vec2 Along(const std::string& slider, float t) {
        const cp::CanvasFrame frame = scene().System<cp::UiSystem>().frame();
        const cp::Rect r = frame.ToPixels(Obj(slider).GetComponent<cp::RectTransform>()->WorldRect(frame));
        return {r.x + t * r.w, static_cast<float>(engine.screen().height) - (r.y + r.h * 0.5f)};
    }
    void Drag(const std::string& slider, float from, float to) {
        engine.input().PointerDown(0, Along(slider, from));
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            engine.input().PointerMove(0, Along(slider, from + (to - from) * static_cast<float>(i) / 10.0f));
            Frames(1);
        }
        engine.input().PointerUp(0, Along(slider, to));
        Frames(1);
    }
    float Stored(cp::FloatKey k) { return prefs().GetFloat(k, -1.0f); }
    int Clicks() { return Obj("ClickSound").GetComponent<cp::AudioSource>()->playCount(); }
};

TEST_F(VolumeTest, ANewPlayerHearsBothAtFullAndNothingIsWrittenUntilASliderMoves) {
    OpenSettings();
    EXPECT_EQ(TextOf("MusicVolumeSliderValue").text, "100%");
    EXPECT_EQ(TextOf("EffectsVolumeSliderValue").text, "100%");
    EXPECT_FLOAT_EQ(engine.audio().musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(engine.audio().effectsVolume, 1.0f);
    EXPECT_FALSE(prefs().HasKey("MusicVolume"));
    EXPECT_FALSE(prefs().HasKey("EffectsVolume"));
}

TEST_F(VolumeTest, DraggingTheMusicSliderStoresItAndTheMusicIsHeardAtIt) {
    OpenSettings();
    Drag("MusicVolumeSlider", 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(Stored(keys::MusicVolume), 0.0f);
    EXPECT_EQ(TextOf("MusicVolumeSliderValue").text, "0%");
    Drag("MusicVolumeSlider", 0.0f, 0.75f);
    EXPECT_NEAR(Stored(keys::MusicVolume), 0.75f, 0.011f);
    EXPECT_EQ(TextOf("MusicVolumeSliderValue").text, std::to_string(std::lround(Stored(keys::MusicVolume) * 100)) + "%");
    // The mixer has it, and the menu's music (at the music setting's 0.25) is heard at 3/4 of that.
    EXPECT_FLOAT_EQ(engine.audio().musicVolume, Stored(keys::MusicVolume));
    const auto& music = *Obj("BackgroundMusic").GetComponent<cp::AudioSource>();
    EXPECT_NEAR(music.volume * engine.audio().gains().Of(music.bus), 0.25f * 0.75f, 0.003f);
    // The effects are untouched.
    EXPECT_FLOAT_EQ(engine.audio().effectsVolume, 1.0f);
    EXPECT_FALSE(prefs().HasKey("EffectsVolume"));
}

TEST_F(VolumeTest, TheEffectsSliderTicksAtEachTenthItPasses) {
    OpenSettings();
    const int before = Clicks();
    Drag("EffectsVolumeSlider", 1.0f, 0.35f);
    EXPECT_NEAR(Stored(keys::EffectsVolume), 0.35f, 0.011f);
    EXPECT_FLOAT_EQ(engine.audio().effectsVolume, Stored(keys::EffectsVolume));
    // 100 % to 35 % passes the tenths 90 ... 40 and lands in the 30s: seven ticks at most, one a step.
    const int ticks = Clicks() - before;
    EXPECT_GE(ticks, 6);
    EXPECT_LE(ticks, 7);
    // Holding still ticks no more.
    Frames(30);
    EXPECT_EQ(Clicks() - before, ticks);
}

TEST_F(VolumeTest, TheSlidersFollowTheStoreAndShowOddValuesAsTheMixerHearsThem) {
    prefs().SetFloat(keys::MusicVolume, 0.3f);
    OpenSettings();
    EXPECT_EQ(TextOf("MusicVolumeSliderValue").text, "30%");
    EXPECT_FLOAT_EQ(Obj("MusicVolumeSlider").GetComponent<cp::Slider>()->value(), 30.0f);
    // Written from elsewhere while the page is open (the command line, a script).
    prefs().SetFloat(keys::MusicVolume, 0.6f);
    Frames(1);
    EXPECT_EQ(TextOf("MusicVolumeSliderValue").text, "60%");
    EXPECT_FLOAT_EQ(engine.audio().musicVolume, 0.6f);

    struct Odd {
        float stored, heard;
        const char* shown;
    };
    const Odd odd[] = {{7.0f, 1.0f, "100%"}, {-2.0f, 0.0f, "0%"}, {std::numeric_limits<float>::quiet_NaN(), 1.0f, "100%"}};
    for (const Odd& o : odd) {
        SCOPED_TRACE(o.stored);
        prefs().SetFloat(keys::EffectsVolume, o.stored);
        Frames(1);
        EXPECT_EQ(TextOf("EffectsVolumeSliderValue").text, o.shown);
        EXPECT_FLOAT_EQ(engine.audio().effectsVolume, o.heard);
    }
}

TEST_F(VolumeTest, TheVolumesOutliveTheMenuAndComeBackWithIt) {
    OpenSettings();
    Drag("EffectsVolumeSlider", 1.0f, 0.5f);
    const float kept = Stored(keys::EffectsVolume);
    Open();  // the menu again, as after a level
    ASSERT_TRUE(Press("SettingsButton"));
    Frames(1);
    EXPECT_EQ(TextOf("EffectsVolumeSliderValue").text, std::to_string(std::lround(kept * 100)) + "%");
    EXPECT_FLOAT_EQ(engine.audio().effectsVolume, kept);
}

}  // namespace
}  // namespace carpark::test
