// The store's per-step cost: typed int and float access against a plain string-keyed map, with
// the allocations of the benchmark thread counted per iteration.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Keys.h"
#include "platform/prefs/Prefs.h"

#include "../tests/support/CountingAllocator.h"

namespace {

namespace keys = carpark::keys;

// Keys the active car touches every physics step.
const std::array<cp::IntKey, 8> kInts = {keys::Drivesel, keys::Acc,   keys::Refill, keys::Tleft,
                                         keys::Lost,     keys::Coins, keys::Level,  keys::Joyride};
// Eight entries, like kInts: the loops pick a key with `i++ & 7`, which wraps from 7 to 0 and
// would skip or overrun entries at another size.
const std::array<cp::FloatKey, 8> kFloats = {keys::Health,          keys::CurrF,
                                             keys::Fuelammount[0],  keys::Fuelammount[4],
                                             keys::Fuelammount[12], keys::CurrXPbar,
                                             keys::Ingametime,      keys::Rad};

// Counts from its construction to the end of the scope, so it is declared after the set-up and
// just before the loop. The average is per iteration: 1000 allocations in 500 iterations read 2.
struct Allocations {
    benchmark::State& state;
    long start = t_allocations;
    explicit Allocations(benchmark::State& s) : state(s) {}
    ~Allocations() {
        // The right side is evaluated before the left, so the allocation for a new counter entry
        // is not counted.
        state.counters["allocs"] =
            benchmark::Counter(static_cast<double>(t_allocations - start), benchmark::Counter::kAvgIterations);
    }
};

// Every key used below is written once, so the reads find a stored value, and the flush happens
// before counting starts.
std::unique_ptr<cp::Prefs> FilledStore() {
    auto p = std::make_unique<cp::Prefs>(keys::kRegistry);
    for (auto k : kInts) p->SetInt(k, 7);
    for (auto k : kFloats) p->SetFloat(k, 42.5f);
    p->Flush();
    return p;
}

void BM_PrefsGetInt(benchmark::State& state) {
    auto p = FilledStore();
    size_t i = 0;
    Allocations count(state);
    for (auto _ : state) benchmark::DoNotOptimize(p->GetInt(kInts[i++ & 7]));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsSetInt(benchmark::State& state) {
    auto p = FilledStore();
    int32_t v = 0;
    size_t i = 0;
    Allocations count(state);
    for (auto _ : state) {
        // The value keeps rising, so a key written with 1 gets 9 on the next round and not the
        // same number again.
        p->SetInt(kInts[i++ & 7], ++v);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsGetFloat(benchmark::State& state) {
    auto p = FilledStore();
    size_t i = 0;
    Allocations count(state);
    for (auto _ : state) benchmark::DoNotOptimize(p->GetFloat(kFloats[i++ & 7]));
}
BENCHMARK(BM_PrefsGetFloat);

void BM_PrefsSetFloat(benchmark::State& state) {
    auto p = FilledStore();
    float v = 0.0f;
    size_t i = 0;
    Allocations count(state);
    for (auto _ : state) {
        // Eight keys at 0.25 each: a key first set to 0.25 gets 2.25 on the next round.
        v += 0.25f;
        p->SetFloat(kFloats[i++ & 7], v);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PrefsSetFloat);

// The baseline: the same keys found by name in a hash map of every registry name.
void BM_UnorderedMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (const cp::KeyDef& d : keys::kRegistry) map.emplace(std::string(d.name), 7);
    // The strings are built before counting, so the loop pays for hashing and comparing, not for
    // making keys. Each name must be in the registry, because the result of find is used without a
    // check.
    std::vector<std::string> names;
    for (auto k : kInts) names.emplace_back(k.name);
    size_t i = 0;
    Allocations count(state);
    for (auto _ : state) benchmark::DoNotOptimize(map.find(names[i++ & 7])->second);
}
BENCHMARK(BM_UnorderedMapLookup);

}  // namespace
