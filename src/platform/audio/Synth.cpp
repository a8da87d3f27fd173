#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/audio/Audio.h"

namespace cp {

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

struct Recipe {
    std::string_view name;
    float seconds;
    void (*make)(std::vector<float>&);
};

// Deterministic noise so every run (and every test) hears the same clip.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

double T(size_t i) { return static_cast<double>(i) / kRate; }

// A loop that must not click at the seam: blend its tail into its head.
void CrossfadeLoop(std::vector<float>& s, size_t fade) {
    if (s.size() < 2 * fade) return;
    std::vector<float> tail(s.end() - static_cast<long>(fade), s.end());
    s.resize(s.size() - fade);
    for (size_t i = 0; i < fade; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(fade);
        s[i] = s[i] * a + tail[i] * (1.0f - a);
    }
}

// Firing pulses of an engine: harmonics of the firing rate with a little rumble. Every frequency
// is a whole number of cycles per second so the one-second loop is seamless.
void Engine(std::vector<float>& s, double base, double brightness, double rumble) {
    Noise n;
    float lp = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = T(i);
        double v = 0.0;
        for (int k = 1; k <= 9; ++k) {
            double amp = std::pow(brightness, k - 1) / k;
            v += amp * std::sin(kTau * base * k * t + 0.7 * k);
        }
        // Cylinder-to-cylinder unevenness.
        v *= 0.8 + 0.2 * std::sin(kTau * (base / 2.0) * t);
        lp += 0.15f * (n.Next() - lp);
        v += rumble * lp;
        s[i] = static_cast<float>(std::tanh(1.6 * v) * 0.8);
    }
}

void EngineLowAccel(std::vector<float>& s) { Engine(s, 32, 0.8, 0.5); }
void EngineLowDecel(std::vector<float>& s) { Engine(s, 30, 0.55, 0.25); }
void EngineHighAccel(std::vector<float>& s) { Engine(s, 64, 0.82, 0.4); }
void EngineHighDecel(std::vector<float>& s) { Engine(s, 60, 0.6, 0.2); }

void EngineStart(std::vector<float>& s) {
    std::vector<float> idle(s.size());
    Engine(idle, 32, 0.75, 0.4);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = T(i);
        // Starter motor: a whine chopped by the compressions, then the engine catches.
        double crank = (0.5 + 0.5 * std::sin(kTau * 11.0 * t)) * std::sin(kTau * 190.0 * t) * 0.35;
        double catchAt = 0.75;
        double mix = std::clamp((t - catchAt) / 0.15, 0.0, 1.0);
        double tailFade = std::clamp((s.size() / static_cast<double>(kRate) - t) / 0.3, 0.0, 1.0);
        double flare = 1.0 + 0.6 * std::exp(-(t - catchAt - 0.1) * (t - catchAt - 0.1) * 40.0);
        s[i] = static_cast<float>(((1.0 - mix) * crank + mix * idle[i] * flare * 0.8) * tailFade);
    }
}

void Horn(std::vector<float>& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        double t = T(i);
        double v = 0.0;
        for (double f : {420.0, 526.0})
            for (int k = 1; k <= 7; k += 2) v += std::sin(kTau * f * k * t) / k;
        s[i] = static_cast<float>(std::tanh(v * 0.9) * 0.6);
    }
}

void Blip(std::vector<float>& s, size_t at, double freq, double decay, double amp, Noise* noise) {
    for (size_t i = at; i < s.size(); ++i) {
        double t = T(i - at);
        double env = std::exp(-t * decay);
        if (env < 1e-3) break;
        double v = std::sin(kTau * freq * t);
        if (noise) v = 0.5 * v + 0.5 * noise->Next();
        s[i] += static_cast<float>(amp * env * v);
    }
}

void IndicatorTick(std::vector<float>& s) {
    Noise n;
    // Tick on, tock off: one relay cycle per loop.
    Blip(s, 0, 2400, 160, 0.7, &n);
    Blip(s, s.size() / 2, 1800, 160, 0.55, &n);
}

void Click(std::vector<float>& s) { Blip(s, 0, 1500, 90, 0.6, nullptr); }

void Coin(std::vector<float>& s) {
    Blip(s, 0, 987.77, 12, 0.45, nullptr);
    Blip(s, static_cast<size_t>(0.08 * kRate), 1318.5, 7, 0.5, nullptr);
}

void GearShift(std::vector<float>& s) {
    Noise n;
    Blip(s, 0, 140, 35, 0.7, nullptr);
    Blip(s, static_cast<size_t>(0.02 * kRate), 900, 60, 0.35, &n);
}

void CountdownWarning(std::vector<float>& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        double t = T(i);
        double env = std::min(1.0, t / 0.01) * std::clamp((0.3 - t) / 0.05, 0.0, 1.0);
        s[i] = static_cast<float>(env * 0.5 * (std::sin(kTau * 880 * t) + 0.3 * std::sin(kTau * 1760 * t)));
    }
}

void Skid(std::vector<float>& s) {
    Noise n;
    float bp1 = 0.0f, bp2 = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = T(i);
        // Band-limited hiss with a wavering squeal on top.
        float x = n.Next();
        bp1 += 0.35f * (x - bp1);
        bp2 += 0.35f * (bp1 - bp2);
        double squeal = std::sin(kTau * 1100.0 * t + 3.0 * std::sin(kTau * 5.0 * t));
        s[i] = static_cast<float>(0.55 * (bp1 - bp2) * 2.0 + 0.25 * squeal);
    }
    CrossfadeLoop(s, kRate / 20);
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A calm sixteen-second loop: four chords, bass, an arpeggio and a soft beat.
void Music(std::vector<float>& s) {
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const double beat = 0.5;
    Noise n;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = T(i);
        int bar = static_cast<int>(t / 4.0) % 4;
        double inBar = std::fmod(t, 4.0);
        double inBeat = std::fmod(t, beat);
        int beatNo = static_cast<int>(t / beat);
        const int* c = chords[bar];
        double v = 0.0;
        double padEnv = std::min(1.0, inBar / 0.3) * std::min(1.0, (4.0 - inBar) / 0.3);
        for (int k = 0; k < 3; ++k) {
            double f = Midi(c[k]);
            v += 0.06 * padEnv * (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * f * 2.003 * t));
        }
        double bassEnv = std::exp(-inBeat * 5.0);
        v += 0.16 * bassEnv * std::sin(kTau * Midi(c[0] - 24) * t);
        double eighth = std::fmod(t, beat / 2.0);
        int step = static_cast<int>(t / (beat / 2.0)) % 4;
        int arp = step == 3 ? c[1] + 12 : c[step % 3] + 12;
        v += 0.05 * std::exp(-eighth * 9.0) * std::sin(kTau * Midi(arp) * t);
        if (beatNo % 2 == 0) v += 0.25 * std::exp(-inBeat * 18.0) * std::sin(kTau * (55.0 + 60.0 * std::exp(-inBeat * 30.0)) * inBeat);
        v += 0.03 * std::exp(-eighth * 60.0) * n.Next();
        s[i] = static_cast<float>(v);
    }
}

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
    // The cross-fade takes 1/20 s off the end, so the loop is 1 s long.
    {"skid", 1.05f, Skid},
    {"music", 16.0f, Music},
};

}  // namespace

AudioClip SynthesizeClip(std::string_view name, bool withSamples) {
    AudioClip clip;
    for (const Recipe& r : kRecipes) {
        if (r.name != name) continue;
        clip.name = std::string(name);
        clip.sampleRate = kRate;
        std::vector<float> s(static_cast<size_t>(std::lround(r.seconds * kRate)), 0.0f);
        if (!withSamples) {
            // Lengths match the made clips exactly (the skid loop loses its cross-fade).
            size_t n = s.size();
            if (r.make == Skid) n -= static_cast<size_t>(kRate / 20);
            clip.length = static_cast<float>(n) / kRate;
            return clip;
        }
        r.make(s);
        clip.samples.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            clip.samples[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32000.0f));
        clip.length = static_cast<float>(s.size()) / kRate;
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

void InstallSynth(AudioService& audio) {
    ClipLibrary& clips = audio.clips();
    clips.SetSynth(SynthesizeClip);
    if (!clips.wantsSamples()) {
        for (std::string_view n : SynthClipNames()) clips.Get(n);
        return;
    }
    // Shortest first: a click or a coin is ready within milliseconds, the long music loop last.
    std::vector<std::string_view> order = SynthClipNames();
    std::stable_sort(order.begin(), order.end(), [](std::string_view a, std::string_view b) {
        return SynthesizeClip(a, false).length < SynthesizeClip(b, false).length;
    });
    clips.MakeInBackground(order);
}

}  // namespace cp
