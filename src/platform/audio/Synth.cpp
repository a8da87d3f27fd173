// The clip table: every sound's name, length and recipe (SynthCar, SynthUi, SynthMusic).
#include "platform/audio/Synth.h"

#include <algorithm>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/SynthKit.h"

namespace cp {

namespace {

using namespace synth;

// One row of the clip table. `make` fills a buffer already sized from `seconds`, with samples
// nominally in -1..1.
struct Recipe {
    std::string_view name;
    float seconds;
    void (*make)(std::vector<float>&);
};

constexpr Recipe kRecipes[] = {
    {"engine_low_accel", 1.0f, EngineLowAccel},
    {"engine_low_decel", 1.0f, EngineLowDecel},
    {"engine_high_accel", 1.0f, EngineHighAccel},
    {"engine_high_decel", 1.0f, EngineHighDecel},
    {"engine_start", 1.4f, EngineStart},
    {"horn", 0.5f, Horn},
    {"indicator_tick", 0.8f, IndicatorTick},
    {"click", 0.06f, Click},
    {"coin", 0.5f, Coin},
    {"gear_shift", 0.2f, GearShift},
    {"countdown_warning", 0.35f, CountdownWarning},
    {"skid", 1.0f, TyreSqueal},
    {"impact", 0.7f, Impact},
    {"scrape", 1.0f, Scrape},
    {"level_complete", 1.6f, LevelComplete},
    {"level_failed", 1.6f, LevelFailed},
    {"sensor_beep", 0.08f, SensorBeep},
    {"sensor_tone", 0.5f, SensorTone},
    {"music", 16.0f, MenuMusic},
    {"music_drive", 16.0f, DriveMusic},
};

}  // namespace

// Finds the recipe by a linear search and renders it into a float buffer before converting to 16
// bits. It writes only to its own locals, which matters because the clip library also calls it on
// its worker thread.
AudioClip SynthesizeClip(std::string_view name, bool withSamples) {
    AudioClip clip;
    for (const Recipe& r : kRecipes) {
        if (r.name != name) continue;
        clip.name = std::string(name);
        clip.sampleRate = kRate;
        const size_t n = static_cast<size_t>(std::lround(r.seconds * kRate));
        // Taken from the rounded sample count, so the length matches the samples exactly: click's
        // 0.06 s gives 1323 samples at 22050 Hz.
        clip.length = static_cast<float>(n) / kRate;
        if (!withSamples) return clip;
        // Zeroed because some recipes, such as GearShift, add their knocks onto what the buffer
        // holds.
        std::vector<float> s(n, 0.0f);
        r.make(s);
        clip.samples.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            clip.samples[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32000.0f));
        return clip;
    }
    return clip;
}

const std::vector<std::string_view>& SynthClipNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const Recipe& r : kRecipes) v.push_back(r.name);
        return v;
    }();
    return names;
}

// The synth has to be set before the clips are asked for: Get would otherwise store a silent
// placeholder, and MakeInBackground would return at once.
void InstallSynth(AudioService& audio) {
    ClipLibrary& clips = audio.clips();
    clips.SetSynth(SynthesizeClip);
    if (!clips.wantsSamples()) {
        for (std::string_view n : SynthClipNames()) clips.Get(n);
        return;
    }
    // Shortest first: a click or a coin is ready within milliseconds, the long music loop last.
    std::vector<std::string_view> order = SynthClipNames();
    // Comparing lengths is cheap, as no samples are rendered. The stable sort leaves equal lengths
    // in table order, so music comes before music_drive.
    std::stable_sort(order.begin(), order.end(), [](std::string_view a, std::string_view b) {
        return SynthesizeClip(a, false).length < SynthesizeClip(b, false).length;
    });
    clips.MakeInBackground(order);
}

}  // namespace cp
