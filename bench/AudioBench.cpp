// What each synthesized clip costs to make, and the start-up: every clip's length, then every
// clip's samples made on the worker (the menu's first frame waits for none of them).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"

namespace {

void BM_SynthesizeClip(benchmark::State& state, const std::string& name) {
    size_t samples = 0;
    for (auto _ : state) {
        cp::AudioClip c = cp::SynthesizeClip(name, true);
        samples = c.samples.size();
        benchmark::DoNotOptimize(c.samples.data());
    }
    state.counters["seconds_of_sound"] = static_cast<double>(samples) / 22050.0;
}

/// A back end that plays samples, so the library makes them (no device needed).
class SampleBackend final : public cp::AudioBackend {
public:
    const char* name() const override { return "bench"; }
    bool wantsSamples() const override { return true; }
    void Play(cp::AudioSource&) override {}
    void Stop(cp::AudioSource&) override {}
    void Update(cp::AudioSource&) override {}
    void Forget(cp::AudioSource&) override {}
    void SetListener(cp::Vec3, cp::Quat, const cp::BusGains&) override {}
};

// The game thread's share of the start-up: InstallSynth returns once every length is known.
void BM_InstallSynth(benchmark::State& state) {
    for (auto _ : state) {
        cp::AudioService audio;
        audio.SetBackend(std::make_unique<SampleBackend>());
        cp::InstallSynth(audio);
        state.PauseTiming();
        while (audio.clips().pending() > 0) audio.clips().Collect();  // the worker's share, not timed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstallSynth)->Unit(benchmark::kMillisecond)->Iterations(10);

const bool kRegistered = [] {
    for (std::string_view n : cp::SynthClipNames())
        benchmark::RegisterBenchmark(("BM_SynthesizeClip/" + std::string(n)).c_str(), BM_SynthesizeClip, std::string(n))
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
