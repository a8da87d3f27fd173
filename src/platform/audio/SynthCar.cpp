// The car's sounds. A phone speaker plays little below 300 Hz, so each carries its character in
// the mid band: the engine in the resonances its firings ring, the horn and the tyres in their
// tones, a crash in its crunch rather than its thump.
#include <array>
#include <functional>

#include "platform/audio/SynthKit.h"

namespace cp::synth {

namespace {

// An engine's voice: firing pulses that ring the resonances of its intake and exhaust.
struct EngineTone {
    int firingsPerSecond;             // at pitch 1; even and whole, so a 1 s loop holds whole cycles
    std::array<double, 3> resonance;  // Hz
    std::array<double, 3> gain;
    double q;           // sharper rings sound harder
    double body;        // the low rumble under the rings
    double pulseMs;     // a firing's width: shorter is brighter
    double breath;      // noise in each firing: intake roar
    double unevenness;  // firing-to-firing variation
    uint32_t seed;
};

// `phase[i]`: firings so far at sample i; `level[i]`: loudness of a firing begun there.
std::vector<float> RenderFirings(const EngineTone& e, const std::vector<double>& phase,
                                 const std::function<double(size_t)>& level) {
    const size_t n = phase.size();
    std::vector<float> out(n);
    std::vector<float> noise = NoiseTable(static_cast<size_t>(kRate), e.seed);
    Noise pick(e.seed * 2654435761u);
    std::vector<float> firingGain(static_cast<size_t>(e.firingsPerSecond));
    for (size_t c = 0; c < firingGain.size(); ++c)
        // Alternate cylinders differ a little, and every firing a little more: an engine, not an organ.
        firingGain[c] = static_cast<float>((1.0 + e.unevenness * pick.Next()) * (c % 2 ? 1.06 : 0.94));
    std::array<Biquad, 3> ring;
    for (size_t k = 0; k < 3; ++k) ring[k] = Biquad::BandPass(e.resonance[k], e.q);
    Biquad rumble = Biquad::LowPass(160.0, 0.9);
    const double width = e.pulseMs * 1e-3 * kRate;
    double sinceFiring = 1e9, amp = 0;
    long firing = -1;
    for (size_t i = 0; i < n; ++i) {
        const long c = static_cast<long>(std::floor(phase[i]));
        if (c != firing) {
            firing = c;
            sinceFiring = 0;
            amp = level(i) * firingGain[static_cast<size_t>(c) % firingGain.size()];
        }
        double x = 0;
        if (sinceFiring < width) x = amp * std::sin(3.14159265358979 * sinceFiring / width);
        x += amp * e.breath * noise[i % noise.size()] * std::exp(-sinceFiring / (3.0 * width));
        sinceFiring += 1.0;
        double y = e.body * rumble(x);
        for (size_t k = 0; k < 3; ++k) y += e.gain[k] * ring[k](x);
        out[i] = static_cast<float>(std::tanh(2.0 * y));
    }
    return out;
}

// One second of a steady engine, seamless: rendered for two and the settled second kept.
void EngineLoop(std::vector<float>& s, const EngineTone& e, double rmsDb) {
    std::vector<double> phase(2 * s.size());
    for (size_t i = 0; i < phase.size(); ++i)
        phase[i] = static_cast<double>(i % s.size()) * e.firingsPerSecond / kRate +
                   static_cast<double>(i / s.size()) * e.firingsPerSecond;
    std::vector<float> two = RenderFirings(e, phase, [](size_t) { return 1.0; });
    std::copy(two.end() - static_cast<long>(s.size()), two.end(), s.begin());
    ScaleToRms(s, rmsDb);
}

// The low pair plays at 1x (idle) to 5x, the high pair at a quarter of the drive model's pitch,
// so the high recordings fire four times as fast to meet the low ones in the middle.
const EngineTone kLowAccel{36, {380, 880, 1700}, {1.0, 0.8, 0.45}, 3.0, 0.18, 1.4, 0.35, 0.12, 11};
const EngineTone kLowDecel{36, {340, 780, 1500}, {1.0, 0.6, 0.3}, 3.5, 0.2, 2.0, 0.15, 0.2, 12};
const EngineTone kHighAccel{144, {780, 1550, 2900}, {0.7, 1.0, 0.7}, 3.0, 0.08, 0.7, 0.3, 0.06, 13};
const EngineTone kHighDecel{144, {720, 1400, 2500}, {0.6, 0.9, 0.4}, 3.5, 0.06, 0.9, 0.12, 0.1, 14};
// On throttle the engine is the louder and brighter one.
constexpr double kAccelDb = -12.0, kDecelDb = -15.0;

}  // namespace

void EngineLowAccel(std::vector<float>& s) { EngineLoop(s, kLowAccel, kAccelDb); }
void EngineLowDecel(std::vector<float>& s) { EngineLoop(s, kLowDecel, kDecelDb); }
void EngineHighAccel(std::vector<float>& s) { EngineLoop(s, kHighAccel, kAccelDb); }
void EngineHighDecel(std::vector<float>& s) { EngineLoop(s, kHighDecel, kDecelDb); }

void EngineStart(std::vector<float>& s) {
    // The starter turns the engine over (a whine chopped by the compressions), it catches at
    // 0.75 s, flares and settles to idle, and fades as the running loops take over.
    constexpr double kCatch = 0.75;
    const double len = static_cast<double>(s.size()) / kRate;
    std::vector<double> phase(s.size());
    double p = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i) - kCatch;
        const double rate =
            t < 0 ? 0.0 : 36.0 + 30.0 * std::exp(-(t - 0.15) * (t - 0.15) * 30.0) - 16.0 * std::exp(-t * 12.0);
        p += rate / kRate;
        phase[i] = p;
    }
    std::vector<float> caught = RenderFirings(kLowAccel, phase, [&](size_t i) {
        const double t = T(i) - kCatch;
        return t < 0 ? 0.0 : 0.7 + 0.5 * std::exp(-(t - 0.15) * (t - 0.15) * 30.0);
    });
    Biquad whineBand = Biquad::BandPass(900.0, 1.5);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        const double chop = 0.55 + 0.45 * Sine(7.0 * t);
        double whine = 0;
        for (int k = 1; k <= 6; ++k) whine += Sine(185.0 * k * t + 0.1 * k) / k;
        const double crank = whineBand(whine * chop) * 2.5 + 0.25 * whine * chop;
        const double cranking = std::clamp((kCatch + 0.1 - t) / 0.15, 0.0, 1.0);
        const double tail = std::clamp((len - t) / 0.35, 0.0, 1.0);
        s[i] = static_cast<float>((crank * cranking * 0.5 + caught[i]) * tail);
    }
    FadeEnds(s, 0.01, 0.0);
    ScaleToRms(s, -13.0);
}

void Horn(std::vector<float>& s) {
    // Two tones a third apart, rich in harmonics, with the bright bite of the horn's trumpet near
    // 2.5 kHz. Every frequency is a whole number of cycles in the half-second loop.
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        double v = 0;
        for (double f : {420.0, 526.0})
            for (int k = 1; f * k < 6000.0; ++k) {
                const double d = (f * k - 2500.0) / 900.0;
                v += Sine(f * k * t + 0.13 * k) / k * (1.0 + 1.8 * std::exp(-d * d));
            }
        s[i] = static_cast<float>(std::tanh(0.9 * v));
    }
    ScaleToRms(s, -8.0);
}

namespace {

// A short burst of noise rung through a few resonances: clicks, clunks and relay ticks.
void Knock(std::vector<float>& s, double at, double amp, double burstMs,
           std::initializer_list<std::pair<double, double>> rings, uint32_t seed) {
    Noise n(seed);
    std::vector<Biquad> f;
    for (auto [hz, q] : rings) f.push_back(Biquad::BandPass(hz, q));
    const size_t start = At(at), burst = std::max<size_t>(1, At(burstMs * 1e-3));
    for (size_t i = start; i < s.size(); ++i) {
        const size_t j = i - start;
        const double x = j < burst ? n.Next() * (1.0 - static_cast<double>(j) / static_cast<double>(burst)) : 0.0;
        double y = 0;
        for (Biquad& b : f) y += b(x);
        s[i] += static_cast<float>(amp * y);
        if (j > burst + static_cast<size_t>(kRate / 10)) break;  // rung out
    }
}

}  // namespace

void IndicatorTick(std::vector<float>& s) {
    // The relay: tick as the lamps light, a softer tock as they go out, one flash per loop.
    Knock(s, 0.0, 1.0, 2.0, {{3100, 6}, {1700, 9}, {900, 5}}, 21);
    Knock(s, 0.4, 0.7, 2.0, {{2500, 6}, {1350, 9}, {750, 5}}, 22);
    ScaleToPeak(s, -1.0);
}

void GearShift(std::vector<float>& s) {
    // The selector: a clack with a little body behind it.
    Knock(s, 0.0, 1.0, 4.0, {{1100, 4}, {2600, 5}, {420, 3}}, 31);
    Knock(s, 0.035, 0.5, 3.0, {{1500, 5}, {3200, 6}}, 32);
    FadeEnds(s, 0.0, 0.03);
    ScaleToPeak(s, -4.0);
}

namespace {

// Renders a loop twice over and keeps the second pass, by then the filters have settled into the
// repeating input, so the loop is seamless.
void SettledLoop(std::vector<float>& s, const std::function<double(size_t i, double t)>& sample) {
    const size_t n = s.size();
    for (size_t i = 0; i < 2 * n; ++i) {
        const double v = sample(i % n, T(i % n));
        if (i >= n) s[i - n] = static_cast<float>(v);
    }
}

}  // namespace

void TyreSqueal(std::vector<float>& s) {
    // Rubber stick-slipping on the road: two wavering tones over a hiss. Vibrato rates are whole
    // hertz, so the second-long loop holds whole cycles.
    std::vector<float> noise = NoiseTable(s.size(), 41);
    Biquad hiss = Biquad::BandPass(2200.0, 1.2);
    SettledLoop(s, [&](size_t i, double t) {
        const double wobble = 1.0 + 0.3 * Sine(3.0 * t);
        const double a = Sine(980.0 * t + 4.0 * Sine(6.0 * t) / kTau);
        const double b = Sine(1470.0 * t + 3.3 * Sine(9.0 * t + 0.3) / kTau);
        const double c = Sine(1960.0 * t + 4.0 * Sine(6.0 * t) / kTau);
        return wobble * (0.5 * a + 0.3 * b + 0.15 * c) + 0.9 * hiss(noise[i]);
    });
    ScaleToRms(s, -12.0);
}

void Impact(std::vector<float>& s) {
    // A crunch of panels (the part a phone plays), a thump under it, a ring of metal and a few
    // bits settling.
    Noise n(51);
    Biquad crunchLow = Biquad::BandPass(650.0, 1.0), crunchHigh = Biquad::BandPass(1800.0, 1.2);
    constexpr std::array<std::pair<double, double>, 4> kRing = {{{523, 0.25}, {1187, 0.18}, {1931, 0.12}, {2807, 0.09}}};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        const double x = n.Next();
        double v = (crunchLow(x) * 1.6 + crunchHigh(x)) * 2.2 * Pluck(t, 0.001, 0.09);
        v += 0.6 * Sine(90.0 * t + 8.0 * (1.0 - std::exp(-t * 25.0))) * Pluck(t, 0.002, 0.07);
        for (size_t k = 0; k < kRing.size(); ++k)
            v += 0.12 * Sine(kRing[k].first * t + 0.2 * k) * Pluck(t, 0.001, kRing[k].second);
        // Driven hard, as a crash is: loud for its whole first tenth of a second.
        s[i] = static_cast<float>(std::tanh(2.5 * v));
    }
    Noise when(52);
    for (int k = 0; k < 6; ++k) {
        const double at = 0.06 + 0.3 * (0.5 + 0.5 * when.Next());
        Knock(s, at, 0.5 * std::exp(-at * 4.0), 1.5, {{3000, 4}, {1400, 5}}, 60u + static_cast<uint32_t>(k));
    }
    FadeEnds(s, 0.0, 0.1);
    ScaleToPeak(s, -1.0);
}

void Scrape(std::vector<float>& s) {
    // Body against a wall: a grinding hiss that catches and slips many times a second, with a
    // screech riding on it.
    std::vector<float> noise = NoiseTable(s.size(), 71);
    Noise pick(72);
    constexpr int kCatches = 36;  // per second
    std::array<double, kCatches> grip{};
    for (double& g : grip) g = 0.55 + 0.45 * pick.Next();
    Biquad low = Biquad::BandPass(1400.0, 0.9), high = Biquad::BandPass(3200.0, 2.0);
    SettledLoop(s, [&](size_t i, double t) {
        const double at = t * kCatches;
        const size_t c = static_cast<size_t>(at) % kCatches;
        const double f = at - std::floor(at);
        const double g = grip[c] + (grip[(c + 1) % kCatches] - grip[c]) * f * f * (3 - 2 * f);
        const double screech = 0.12 * Sine(2100.0 * t + 5.0 * Sine(4.0 * t) / kTau) * (0.5 + 0.5 * Sine(2.0 * t));
        return g * (low(noise[i]) * 1.4 + high(noise[i]) * 0.8) + screech;
    });
    ScaleToRms(s, -13.0);
}

}  // namespace cp::synth
