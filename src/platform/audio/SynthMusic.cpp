// The two music loops: a calm one for the menu and a livelier one under the driving. Both are
// brought to the same loudness here, so a player who leaves the music on hears no jump between
// the menu and a level.
#include <array>

#include "platform/audio/SynthKit.h"

namespace cp::synth {

namespace {

constexpr double kMusicDb = -14.0;

// A drum hit: a falling tone (kick) or a noise burst (snare, hat), by its envelope and band.
double Kick(double t) { return t < 0 ? 0.0 : std::exp(-t * 18.0) * Sine(55.0 * t + 1.6 * (1.0 - std::exp(-t * 30.0))); }

}  // namespace

void MenuMusic(std::vector<float>& s) {
    // Sixteen seconds: four chords, bass, an arpeggio and a soft beat.
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const double beat = 0.5;
    Noise n;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        const int bar = static_cast<int>(t / 4.0) % 4;
        const double inBar = std::fmod(t, 4.0), inBeat = std::fmod(t, beat), eighth = std::fmod(t, beat / 2.0);
        const int beatNo = static_cast<int>(t / beat);
        const int* c = chords[bar];
        double v = 0;
        const double padEnv = std::min(1.0, inBar / 0.3) * std::min(1.0, (4.0 - inBar) / 0.3);
        for (int k = 0; k < 3; ++k) {
            const double f = Midi(c[k] + 12);
            v += 0.1 * padEnv * (Sine(f * t) + 0.45 * Sine(f * 2.003 * t) + 0.2 * Sine(f * 3.001 * t));
        }
        // The bass an octave higher than a club would put it, with a harmonic, so a phone plays it.
        const double bass = Midi(c[0] - 12);
        v += 0.09 * std::exp(-inBeat * 5.0) * (Sine(bass * t) + 0.7 * Sine(2 * bass * t) + 0.3 * Sine(3 * bass * t));
        const int step = static_cast<int>(t / (beat / 2.0)) % 4;
        const int arp = step == 3 ? c[1] + 12 : c[step % 3] + 12;
        v += 0.09 * std::exp(-eighth * 9.0) * (Sine(Midi(arp) * t) + 0.3 * Sine(2 * Midi(arp) * t));
        if (beatNo % 2 == 0) v += 0.16 * Kick(inBeat);
        v += 0.03 * std::exp(-eighth * 60.0) * n.Next();
        s[i] = static_cast<float>(v);
    }
    ScaleToRms(s, kMusicDb);
}

void DriveMusic(std::vector<float>& s) {
    // Eight bars filling the loop (120 beats a minute in sixteen seconds): a driving bass in
    // eighths, chords stabbed on the off-beats, kick, snare and hats, and a short hook every
    // other bar.
    const double bar = static_cast<double>(s.size()) / kRate / 8.0, beat = bar / 4.0;
    constexpr std::array<std::array<int, 3>, 4> kChords = {{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
    constexpr std::array<int, 8> kHook = {76, 74, 72, 74, 76, 79, 76, 74};
    Noise n(0x51ED);
    Biquad hatBand = Biquad::HighPass(6000.0), snareBand = Biquad::BandPass(1800.0, 0.8);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = T(i);
        const int barNo = static_cast<int>(t / bar) % 8;
        const auto& c = kChords[static_cast<size_t>(barNo / 2) % 4];
        const double inBeat = std::fmod(t, beat), inEighth = std::fmod(t, beat / 2.0);
        const int beatNo = static_cast<int>(t / beat) % 4;
        const int eighthNo = static_cast<int>(t / (beat / 2.0)) % 8;
        double v = 0;
        // Bass: root and octave in eighths.
        const double bass = Midi(c[0] + (eighthNo % 2 ? 12 : 0) - 12 * (eighthNo == 0));
        v += 0.1 * std::exp(-inEighth * 7.0) * (Sine(bass * t) + 0.8 * Sine(2 * bass * t) + 0.4 * Sine(3 * bass * t));
        // Off-beat chord stabs.
        if (eighthNo % 2 == 1)
            for (int note : c)
                v += 0.07 * std::exp(-inEighth * 12.0) * (Sine(Midi(note + 12) * t) + 0.4 * Sine(Midi(note + 24) * t));
        // Kick on the beats, snare on two and four, hats on the eighths.
        v += 0.2 * Kick(inBeat);
        const double x = n.Next();
        const double snare = snareBand(x), hat = hatBand(x);
        if (beatNo % 2 == 1) v += 0.35 * std::exp(-inBeat * 22.0) * snare;
        v += 0.08 * std::exp(-inEighth * 70.0) * hat;
        // The hook on odd bars.
        if (barNo % 2 == 1) {
            const double tone = Midi(kHook[static_cast<size_t>(eighthNo)]);
            v += 0.1 * std::exp(-inEighth * 6.0) * (Sine(tone * t) + 0.25 * Sine(2 * tone * t));
        }
        s[i] = static_cast<float>(v);
    }
    ScaleToRms(s, kMusicDb);
}

}  // namespace cp::synth
