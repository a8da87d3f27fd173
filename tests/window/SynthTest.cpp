// The synthesized clips: every name the game uses exists, lengths agree with or without samples,
// loops join without a click, and the accelerating engine is the louder one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/Synth.h"

namespace {

double Rms(const cp::AudioClip& c) {
    double s = 0;
    for (int16_t v : c.samples) s += static_cast<double>(v) * v;
    return c.samples.empty() ? 0 : std::sqrt(s / static_cast<double>(c.samples.size()));
}

TEST(Synth, EveryGameClipIsMadeAndAudible) {
    const char* names[] = {"engine_low_accel", "engine_low_decel", "engine_high_accel", "engine_high_decel",
                           "engine_start", "horn", "indicator_tick", "click", "coin", "gear_shift",
                           "countdown_warning", "skid", "music"};
    for (const char* n : names) {
        cp::AudioClip c = cp::SynthesizeClip(n, true);
        EXPECT_EQ(c.name, n);
        ASSERT_FALSE(c.samples.empty()) << n;
        EXPECT_GT(Rms(c), 300.0) << n;
        // Lengths agree with what the null back end is told.
        cp::AudioClip lengthOnly = cp::SynthesizeClip(n, false);
        EXPECT_TRUE(lengthOnly.samples.empty()) << n;
        EXPECT_FLOAT_EQ(lengthOnly.length, c.length) << n;
        EXPECT_FLOAT_EQ(c.length, static_cast<float>(c.samples.size()) / static_cast<float>(c.sampleRate)) << n;
    }
    EXPECT_EQ(cp::SynthClipNames().size(), std::size(names));
}

TEST(Synth, LoopsJoinWithoutAClick) {
    for (const char* n : {"engine_low_accel", "engine_low_decel", "engine_high_accel", "engine_high_decel", "horn", "skid"}) {
        cp::AudioClip c = cp::SynthesizeClip(n, true);
        ASSERT_GT(c.samples.size(), 2u);
        // The jump from the last sample to the first is no bigger than a typical step inside.
        double maxStep = 0;
        for (size_t i = 1; i < c.samples.size(); ++i) maxStep = std::max(maxStep, std::fabs(static_cast<double>(c.samples[i]) - c.samples[i - 1]));
        double seam = std::fabs(static_cast<double>(c.samples.front()) - c.samples.back());
        EXPECT_LE(seam, maxStep) << n;
    }
}

TEST(Synth, AcceleratingEngineIsLouderThanCoasting) {
    EXPECT_GT(Rms(cp::SynthesizeClip("engine_low_accel", true)), Rms(cp::SynthesizeClip("engine_low_decel", true)));
    EXPECT_GT(Rms(cp::SynthesizeClip("engine_high_accel", true)), Rms(cp::SynthesizeClip("engine_high_decel", true)));
}

TEST(Synth, UnknownNameGivesAnEmptyClipAndTheLibraryMakesItSilent) {
    EXPECT_TRUE(cp::SynthesizeClip("no_such_sound", true).name.empty());
    cp::AudioService audio;
    cp::InstallSynth(audio);
    auto c = audio.clips().Get("no_such_sound");
    EXPECT_GT(c->length, 0.0f);
    // Headless: lengths only, no samples made.
    EXPECT_TRUE(audio.clips().Get("music")->samples.empty());
    EXPECT_FLOAT_EQ(audio.clips().Get("music")->length, 16.0f);
}

}  // namespace
