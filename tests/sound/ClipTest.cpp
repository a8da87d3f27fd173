// The clips as a phone speaker plays them: it gives back little below 300 Hz, so that is where
// none of them may keep its character.
#include <gtest/gtest.h>

#include "platform/audio/Synth.h"
#include "sound/BandPower.h"

namespace carpark::test {
namespace {

std::vector<float> Samples(const char* name) {
    cp::AudioClip c = cp::SynthesizeClip(name, true);
    std::vector<float> v;
    for (int16_t x : c.samples) v.push_back(static_cast<float>(x) / 32768.0f);
    return v;
}

TEST(Clips, EngineLoopsCarryMostOfTheirEnergyAbove300HzAtTheLowestPitchTheyPlay) {
    // The low pair idles at pitch 1; the high pair comes in at a quarter of pitch 2.
    struct Case {
        const char* name;
        double lowestPitch;
        double share;
    };
    for (const Case& c : {Case{"engine_low_accel", 1.0, 0.7}, Case{"engine_low_decel", 1.0, 0.55},
                          Case{"engine_high_accel", 0.5, 0.7}, Case{"engine_high_decel", 0.5, 0.55}}) {
        // Played at pitch p, what the clip holds above 300 / p Hz is heard above 300 Hz.
        EXPECT_GE(BandPowerOf(Samples(c.name), 22050).Share(300.0 / c.lowestPitch, 1e9), c.share) << c.name;
    }
}

TEST(Clips, OnThrottleTheEngineIsLouderAndBrighter) {
    for (auto [on, off] :
         {std::pair{"engine_low_accel", "engine_low_decel"}, std::pair{"engine_high_accel", "engine_high_decel"}}) {
        const auto a = Samples(on), d = Samples(off);
        EXPECT_GE(Db(Power(a)), Db(Power(d)) + 2.0) << on;
        EXPECT_GT(BandPowerOf(a, 22050).Centroid(), BandPowerOf(d, 22050).Centroid() * 1.1) << on;
    }
}

TEST(Clips, TheCuesSitWhereAPhoneSpeakerPlays) {
    for (const char* n : {"horn", "indicator_tick", "click", "coin", "gear_shift", "countdown_warning", "skid", "impact",
                          "scrape", "level_complete", "level_failed", "engine_start", "sensor_beep", "sensor_tone"}) {
        EXPECT_GE(BandPowerOf(Samples(n), 22050).Share(300, 5000), 0.7) << n;
    }
}

TEST(Clips, BothMusicLoopsAreMadeEquallyLoud) {
    const double menu = Db(Power(Samples("music"))), drive = Db(Power(Samples("music_drive")));
    EXPECT_NEAR(menu, drive, 1.0);
    EXPECT_GT(menu, -20.0);
}

}  // namespace
}  // namespace carpark::test
