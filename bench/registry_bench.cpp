// Registry look-ups must cost the same with 10 entries as with 100,000.
#include <benchmark/benchmark.h>

#include "frame/object_manager.h"

namespace {

void BM_RegistryLookup(benchmark::State& state) {
    vx::tObjectManager registry;
    const auto n = static_cast<vx_handle_t>(state.range(0));
    for (vx_handle_t h = 1; h <= n; ++h) registry.GetCallObject(h);
    vx_handle_t probe = 1;
    for (auto _ : state) {
        // Walk the handles so every look-up misses the cache differently.
        benchmark::DoNotOptimize(registry.FindObject(probe));
        probe = probe % n + 1;
    }
    state.SetLabel(std::to_string(n) + " entries");
}
BENCHMARK(BM_RegistryLookup)->RangeMultiplier(10)->Range(10, 100000);

void BM_RegistryLookupLastRegistered(benchmark::State& state) {
    vx::tObjectManager registry;
    const auto n = static_cast<vx_handle_t>(state.range(0));
    for (vx_handle_t h = 1; h <= n; ++h) registry.GetCallObject(h);
    for (auto _ : state) benchmark::DoNotOptimize(registry.FindObject(n));
}
BENCHMARK(BM_RegistryLookupLastRegistered)->RangeMultiplier(10)->Range(10, 100000);

}  // namespace
