// The synthesized clips: every name the game uses exists, lengths agree with or without samples,
// loops join without a click, and the accelerating engine is the louder one.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/audio/Synth.h"
#include "platform/audio/openal/OpenAlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace {

double Rms(const cp::AudioClip& c) {
    double s = 0;
    for (int16_t v : c.samples) s += static_cast<double>(v) * v;
    return c.samples.empty() ? 0 : std::sqrt(s / static_cast<double>(c.samples.size()));
}

TEST(Synth, EveryGameClipIsMadeAndAudible) {
    const char* names[] = {"engine_low_accel",
                           "engine_low_decel",
                           "engine_high_accel",
                           "engine_high_decel",
                           "engine_start",
                           "horn",
                           "indicator_tick",
                           "click",
                           "coin",
                           "gear_shift",
                           "countdown_warning",
                           "skid",
                           "impact",
                           "scrape",
                           "level_complete",
                           "level_failed",
                           "sensor_beep",
                           "sensor_tone",
                           "music",
                           "music_drive"};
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
    for (const char* n : {"engine_low_accel", "engine_low_decel", "engine_high_accel", "engine_high_decel", "horn", "skid",
                          "scrape", "sensor_tone"}) {
        cp::AudioClip c = cp::SynthesizeClip(n, true);
        ASSERT_GT(c.samples.size(), 2u);
        // The jump from the last sample to the first is no bigger than a typical step inside.
        double maxStep = 0;
        for (size_t i = 1; i < c.samples.size(); ++i)
            maxStep = std::max(maxStep, std::fabs(static_cast<double>(c.samples[i]) - c.samples[i - 1]));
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

namespace {

// Through OpenAL (the null device keeps source state): a loop started before its samples exist
// is bound and playing, at the position the game has reached, once they arrive.
TEST(Synth, ALoopStartedBeforeItsSamplesJoinsInWhereItWouldBe) {
    cp::Engine engine;
    engine.log().SetEcho(false);
    auto al = cp::OpenAlBackend::Open(engine.log());
    if (!al) GTEST_SKIP() << "no OpenAL device";
    engine.audio().SetBackend(std::move(al));
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    cp::ClipLibrary& clips = engine.audio().clips();
    clips.SetSynth([opened](std::string_view name, bool withSamples) {
        cp::AudioClip c;
        c.name = std::string(name);
        c.length = 2.0f;
        if (withSamples) {
            opened.wait();
            c.samples.assign(44100, 1000);
        }
        return c;
    });
    clips.MakeInBackground({"hum"});
    cp::AudioSource* src = nullptr;
    engine.scenes().Register(0, "Sound", [&](cp::Scene& s) {
        src = &s.CreateObject("Hum").AddComponent<cp::AudioSource>();
        src->clip = clips.Get("hum");
        src->loop = true;
        src->playOnAwake = true;
    });
    engine.scenes().LoadScene(0);
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
    ALint buffer = -1;
    alGetSourcei(src->backendHandle, AL_BUFFER, &buffer);
    EXPECT_EQ(buffer, 0);  // still silent: nothing waited for the samples
    EXPECT_TRUE(src->isPlaying());
    gate.set_value();
    // Wait for the worker in wall time, not in frames: a loaded machine would otherwise run the
    // game's clock past the loop's end while the samples are still being made.
    while (clips.pending() > 0) {
        clips.Collect();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine.Frame(1.0f / 60.0f);
    alGetSourcei(src->backendHandle, AL_BUFFER, &buffer);
    EXPECT_NE(buffer, 0);
    ALint state = 0;
    alGetSourcei(src->backendHandle, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    ALfloat at = 0;
    alGetSourcef(src->backendHandle, AL_SEC_OFFSET, &at);
    EXPECT_GT(at, 0.4f);  // on from where the game's clock has it, not from the start
}

}  // namespace
