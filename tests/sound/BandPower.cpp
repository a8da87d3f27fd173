/*
 * Reads a 16-bit WAV into float samples and measures how loud they are and how their power spreads
 * over frequency. ReadWav fills a Recording, Slice cuts a stretch out of it, and the measuring
 * functions take such plain sample vectors. Level figures come straight from Power, the mean
 * square, which PeakPower and Bursts apply window by window. Spectral figures go through
 * BandPowerOf, whose summed bins Share and Centroid then divide by their total, so neither depends
 * on the length or level of the sound.
 */
#include "sound/BandPower.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <iterator>

namespace carpark::test {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kFrame = 4096;

// In-place radix-2 transform, unscaled; the length must be a power of two, as kFrame is.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the input in bit-reversed order by counting j upwards from its top bit: for n = 8, j
    // runs 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves each pair once; a second swap would undo the first.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins neighbouring transforms of len / 2 points into one of len, doubling until the whole
    // array is one.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * kPi / static_cast<double>(len);
        const std::complex<double> w(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> u(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<double> x = a[i + k], y = a[i + k + len / 2] * u;
                a[i + k] = x + y;
                a[i + k + len / 2] = x - y;
                u *= w;
            }
        }
    }
}

uint32_t U32(const char* p) {
    uint32_t v;
    // Copied rather than cast, because a chunk field may lie at an unaligned address.
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t U16(const char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

}  // namespace

std::vector<float> Recording::Slice(double from, double to) const {
    // Clamped before the cast, since a negative double has no valid size_t value. `from` must not
    // come after `to`.
    auto at = [&](double t) { return static_cast<size_t>(std::clamp(t * rate, 0.0, static_cast<double>(samples.size()))); };
    return {samples.begin() + static_cast<long>(at(from)), samples.begin() + static_cast<long>(at(to))};
}

Recording ReadWav(const std::string& path, std::string& error) {
    Recording r;
    std::ifstream f(path, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) {
        error = path + ": not a WAV file";
        return r;
    }
    int channels = 0, bits = 0;
    // Walks the chunks after the 12-byte RIFF header, stepping over unknown ones; "fmt " has to
    // precede "data", or bits is still 0 there.
    for (size_t i = 12; i + 8 <= d.size();) {
        const uint32_t size = U32(&d[i + 4]);
        const size_t body = i + 8;
        if (d.compare(i, 4, "fmt ") == 0 && body + 16 <= d.size()) {
            channels = U16(&d[body + 2]);
            r.rate = static_cast<int>(U32(&d[body + 4]));
            bits = U16(&d[body + 14]);
        } else if (d.compare(i, 4, "data") == 0) {
            if (bits != 16 || channels < 1) {
                error = path + ": not 16-bit PCM";
                return r;
            }
            // The writer may stop before it fixes the sizes up: read what is there.
            const size_t end = std::min(d.size(), size == 0 ? d.size() : body + size);
            const size_t step = 2 * static_cast<size_t>(channels);
            // Advances by a whole frame of channels but reads only its first sample; a cut-off
            // last frame is dropped.
            for (size_t p = body; p + step <= end; p += step)
                r.samples.push_back(static_cast<float>(static_cast<int16_t>(U16(&d[p]))) / 32768.0f);
            return r;
        }
        // Chunks are padded to even length: a size of 5 moves on by 6.
        i = body + size + (size & 1);
    }
    error = path + ": no sound data";
    return r;
}

double Power(const std::vector<float>& s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return sum / static_cast<double>(s.size());
}

double Db(double power) { return power > 1e-20 ? 10.0 * std::log10(power) : -200.0; }

double BandPower::Share(double lo, double hi) const {
    if (total <= 0) return 0;
    double in = 0;
    for (size_t k = 0; k < binPower.size(); ++k) {
        // The band is half-open, so adjoining bands never count a bin twice. At 22050 Hz a bin is
        // about 5.38 Hz wide, and a band from 300 Hz starts at bin 56.
        const double f = static_cast<double>(k) * binHz;
        if (f >= lo && f < hi) in += binPower[k];
    }
    return in / total;
}

double BandPower::Centroid() const {
    if (total <= 0) return 0;
    double m = 0;
    for (size_t k = 0; k < binPower.size(); ++k) m += static_cast<double>(k) * binHz * binPower[k];
    return m / total;
}

BandPower BandPowerOf(const std::vector<float>& samples, int rate) {
    // A sound shorter than a frame is heard whole: padded with silence.
    std::vector<float> s = samples;
    if (s.size() < kFrame) s.resize(kFrame, 0.0f);
    BandPower out;
    out.binHz = static_cast<double>(rate) / kFrame;
    // Real input gives a mirrored spectrum, so bins 0 to kFrame / 2 hold all of it.
    out.binPower.assign(kFrame / 2 + 1, 0.0);
    std::vector<std::complex<double>> a(kFrame);
    // Half-overlapping Hann frames: every sample weighs the same.
    for (size_t start = 0; start + kFrame <= s.size(); start += kFrame / 2) {
        for (size_t i = 0; i < kFrame; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / kFrame);
            a[i] = {w * s[start + i], 0.0};
        }
        Fft(a);
        for (size_t k = 0; k <= kFrame / 2; ++k) out.binPower[k] += std::norm(a[k]);
    }
    for (double p : out.binPower) out.total += p;
    return out;
}

double PeakPower(const std::vector<float>& s, int rate, double ms) {
    const size_t n = std::max<size_t>(1, static_cast<size_t>(rate * ms / 1000.0));
    double best = 0;
    // Windows overlap by about half, so a short peak split by one window's edge falls within the
    // next; the + 1 keeps the step above zero. Input shorter than one window gives 0.
    for (size_t start = 0; start + n <= s.size(); start += n / 2 + 1)
        best = std::max(best, Power({s.begin() + static_cast<long>(start), s.begin() + static_cast<long>(start + n)}));
    return best;
}

int Bursts(const std::vector<float>& s, int rate, double ms, double power) {
    const size_t n = std::max<size_t>(1, static_cast<size_t>(rate * ms / 1000.0));
    int count = 0;
    bool in = false;
    for (size_t start = 0; start + n <= s.size(); start += n) {
        const bool loud = Power({s.begin() + static_cast<long>(start), s.begin() + static_cast<long>(start + n)}) >= power;
        // Counts only the change from quiet to loud: quiet, loud, loud, quiet, loud makes 2.
        // Bursts with no quiet window between them count as one.
        if (loud && !in) ++count;
        in = loud;
    }
    return count;
}

}  // namespace carpark::test
