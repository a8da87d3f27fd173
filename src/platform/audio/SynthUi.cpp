// The interface's sounds: clicks, the coin, the countdown warning and the end-of-level stings.
// Bright, short and pitched where a phone speaker is loudest (1-4 kHz).
#include <array>

#include "platform/audio/SynthKit.h"

namespace cp::synth {

namespace {

// A plucked note: a few harmonics that fade faster the higher they are.
void Note(std::vector<float>& s, double at, double hz, double amp, double decay, int harmonics = 4) {
    const size_t start = At(at);
    for (size_t i = start; i < s.size(); ++i) {
        const double t = T(i - start);
        double v = 0;
        for (int k = 1; k <= harmonics; ++k) v += Sine(hz * k * t) / (k * k) * Pluck(t, 0.004, decay / k);
        s[i] += static_cast<float>(amp * v);
        if (t > 8.0 * decay) break;
    }
}

}  // namespace

void Click(std::vector<float>& s) {
    // A soft tock with a bright edge: the finger landed.
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        const double hz = 1900.0 - 700.0 * std::min(1.0, t / 0.02);
        s[i] =
            static_cast<float>(Sine(hz * t) * Pluck(t, 0.0008, 0.008) + 0.5 * Sine(3.1 * hz * t) * Pluck(t, 0.0005, 0.003));
    }
    FadeEnds(s, 0.0, 0.01);
    ScaleToPeak(s, -5.0);
}

void Coin(std::vector<float>& s) {
    Note(s, 0.0, 987.77, 0.8, 0.06);
    Note(s, 0.08, 1318.5, 1.0, 0.12);
    FadeEnds(s, 0.0, 0.05);
    ScaleToPeak(s, -3.0);
}

void CountdownWarning(std::vector<float>& s) {
    // Two quick beeps: time is running out.
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        const double u = t < 0.16 ? t : t - 0.18;
        const double env = u < 0 || u > 0.14 ? 0.0 : std::min(1.0, u / 0.005) * std::clamp((0.14 - u) / 0.02, 0.0, 1.0);
        const double hz = t < 0.16 ? 1046.5 : 1318.5;
        s[i] = static_cast<float>(env * (Sine(hz * t) + 0.35 * Sine(2 * hz * t) + 0.15 * Sine(3 * hz * t)));
    }
    ScaleToPeak(s, -3.0);
}

void LevelComplete(std::vector<float>& s) {
    // A rising major arpeggio that lands on a held chord with a shimmer on top.
    constexpr std::array<int, 4> kRun = {72, 76, 79, 84};
    for (size_t k = 0; k < kRun.size(); ++k) Note(s, 0.11 * static_cast<double>(k), Midi(kRun[k]), 0.7, 0.18);
    for (int n : {72, 76, 79, 84, 88}) Note(s, 0.48, Midi(n), 0.4, 0.55, 5);
    Note(s, 0.62, Midi(96), 0.25, 0.3);
    FadeEnds(s, 0.0, 0.25);
    ScaleToPeak(s, -3.0);
}

void LevelFailed(std::vector<float>& s) {
    // Three notes falling through a minor chord, the last one sagging flat: try again.
    constexpr std::array<std::pair<int, double>, 3> kFall = {{{79, 0.0}, {75, 0.28}, {72, 0.56}}};
    for (size_t k = 0; k < kFall.size(); ++k) {
        const auto [note, at] = kFall[k];
        const bool last = k + 1 == kFall.size();
        const double len = last ? 0.9 : 0.26;
        const size_t start = At(at);
        double phase = 0;
        for (size_t i = start; i < s.size() && T(i - start) < len; ++i) {
            const double t = T(i - start);
            const double hz = Midi(note) * (last ? 1.0 - 0.06 * std::min(1.0, t / 0.8) : 1.0);
            phase += hz / kRate;
            // A muted brass: odd harmonics, gently swelling and fading.
            double v = 0;
            for (int h = 1; h <= 7; h += 2) v += Sine(h * phase) / h;
            const double env =
                std::min(1.0, t / 0.03) * std::clamp((len - t) / 0.12, 0.0, 1.0) * (last ? 1.0 + 0.15 * Sine(5.0 * t) : 1.0);
            s[i] += static_cast<float>(0.5 * v * env);
        }
    }
    FadeEnds(s, 0.0, 0.1);
    ScaleToPeak(s, -3.0);
}

// The parking sensors' cue: a clean 2 kHz tone, where a phone speaker is loudest and where it
// stands apart from the engine. The beep is one short blip; the tone the same pitch held (a whole
// number of cycles in the loop, so its seam is silent).
void SensorBeep(std::vector<float>& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        s[i] = static_cast<float>((Sine(2000.0 * t) + 0.2 * Sine(4000.0 * t)) * std::min(1.0, t / 0.004));
    }
    FadeEnds(s, 0.0, 0.02);
    ScaleToPeak(s, -4.0);
}

void SensorTone(std::vector<float>& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        s[i] = static_cast<float>(Sine(2000.0 * t) + 0.2 * Sine(4000.0 * t));
    }
    ScaleToPeak(s, -4.0);
}

}  // namespace cp::synth
