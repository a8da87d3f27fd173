#pragma once
// What a phone player would hear in a recording: levels in dBFS and the share of energy in the
// bands a small speaker plays.
#include <cstdint>
#include <string>
#include <vector>

namespace carpark::test {

/// Mono samples in -1..1 at `rate`.
struct Recording {
    int rate = 44100;
    std::vector<float> samples;
    /// The samples from `from` to `to` seconds (clamped to the recording).
    std::vector<float> Slice(double from, double to) const;
};

/// A 16-bit PCM WAV file (mono or the first channel of more); empty on any fault, with `error`.
Recording ReadWav(const std::string& path, std::string& error);

/// Mean square of the samples (full scale = 1).
double Power(const std::vector<float>& s);
/// 10 log10 of a power; -200 for silence.
double Db(double power);

/// Power per band edge: `Between(lo, hi)` of the power a Hann-windowed Fourier transform finds.
struct BandPower {
    std::vector<double> binPower;  // per FFT bin, summed over frames
    double binHz = 0;
    double total = 0;
    /// Share (0..1) of the power between lo and hi Hz.
    double Share(double lo, double hi) const;
    /// The power-weighted mean frequency, Hz: how bright the sound is.
    double Centroid() const;
};
BandPower BandPowerOf(const std::vector<float>& s, int rate);

/// Loudest short window (ms long) of the samples, as a power.
double PeakPower(const std::vector<float>& s, int rate, double ms);
/// Separate bursts whose short windows (ms long) reach `power`: ticks, beeps, hits.
int Bursts(const std::vector<float>& s, int rate, double ms, double power);

}  // namespace carpark::test
