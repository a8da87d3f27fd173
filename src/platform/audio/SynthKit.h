#pragma once
// The building blocks of the clip recipes: deterministic noise, filters, oscillators, envelopes
// and levels. Only the Synth*.cpp files use it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cp::synth {

inline constexpr int kRate = 22050;
inline constexpr double kTau = 6.283185307179586;

inline double T(size_t i) { return static_cast<double>(i) / kRate; }
inline size_t At(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }

// Deterministic noise so every run (and every test) hears the same clip.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed = 0x9E3779B9u) : state(seed ? seed : 1u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// A two-pole filter (the audio cookbook's forms), so noise and pulses can be given a voice.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Unit gain at the centre frequency.
    static Biquad BandPass(double hz, double q) {
        const double w = kTau * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        Biquad f;
        f.b0 = alpha / a0;
        f.b2 = -alpha / a0;
        f.a1 = -2 * std::cos(w) / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    static Biquad LowPass(double hz, double q = 0.707) {
        const double w = kTau * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        Biquad f;
        f.b0 = (1 - c) / 2 / a0;
        f.b1 = (1 - c) / a0;
        f.b2 = f.b0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    static Biquad HighPass(double hz, double q = 0.707) {
        const double w = kTau * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        Biquad f;
        f.b0 = (1 + c) / 2 / a0;
        f.b1 = -(1 + c) / a0;
        f.b2 = f.b0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A sine by table: the long clips (music, stings) need millions of them, and a browser makes
// its clips on the game thread.
inline double Sine(double phase) {
    static const std::array<float, 4097> table = [] {
        std::array<float, 4097> t{};
        for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>(std::sin(kTau * static_cast<double>(i) / 4096.0));
        return t;
    }();
    double p = phase - std::floor(phase);  // cycles
    const double x = p * 4096.0;
    const size_t i = static_cast<size_t>(x);
    const double f = x - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Rises from 0 to 1 in `attack` s, then falls by e every `decay` s.
inline double Pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A loop that must not click at the seam: blend its tail into its head. Needs `fade` extra
// samples at the end, which it removes.
inline void CrossfadeLoop(std::vector<float>& s, size_t fade) {
    if (s.size() < 2 * fade) return;
    std::vector<float> tail(s.end() - static_cast<long>(fade), s.end());
    s.resize(s.size() - fade);
    for (size_t i = 0; i < fade; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(fade);
        s[i] = s[i] * a + tail[i] * (1.0f - a);
    }
}

// Noise that repeats every `period` samples, so filters fed with it settle into a true loop.
inline std::vector<float> NoiseTable(size_t period, uint32_t seed) {
    Noise n(seed);
    std::vector<float> t(period);
    for (float& v : t) v = n.Next();
    return t;
}

inline double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Levels are set per clip here, so the mix is decided by numbers: dB below full scale.
inline void ScaleToRms(std::vector<float>& s, double db) {
    const double r = Rms(s);
    if (r <= 0) return;
    const double k = std::pow(10.0, db / 20.0) / r;
    for (float& v : s) v = static_cast<float>(v * k);
}
inline void ScaleToPeak(std::vector<float>& s, double db) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    const double k = std::pow(10.0, db / 20.0) / peak;
    for (float& v : s) v = static_cast<float>(v * k);
}

// Fades the first and last `seconds` so a one-shot starts and ends without a click.
inline void FadeEnds(std::vector<float>& s, double in, double out) {
    const size_t a = std::min(s.size(), At(in)), b = std::min(s.size(), At(out));
    for (size_t i = 0; i < a; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(a);
    for (size_t i = 0; i < b; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

inline double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// ---- the recipes, by file ----
// SynthCar.cpp
void EngineLowAccel(std::vector<float>& s);
void EngineLowDecel(std::vector<float>& s);
void EngineHighAccel(std::vector<float>& s);
void EngineHighDecel(std::vector<float>& s);
void EngineStart(std::vector<float>& s);
void Horn(std::vector<float>& s);
void IndicatorTick(std::vector<float>& s);
void GearShift(std::vector<float>& s);
void TyreSqueal(std::vector<float>& s);
void Impact(std::vector<float>& s);
void Scrape(std::vector<float>& s);
// SynthUi.cpp
void Click(std::vector<float>& s);
void Coin(std::vector<float>& s);
void CountdownWarning(std::vector<float>& s);
void LevelComplete(std::vector<float>& s);
void LevelFailed(std::vector<float>& s);
void SensorBeep(std::vector<float>& s);
void SensorTone(std::vector<float>& s);
// SynthMusic.cpp
void MenuMusic(std::vector<float>& s);
void DriveMusic(std::vector<float>& s);

}  // namespace cp::synth
