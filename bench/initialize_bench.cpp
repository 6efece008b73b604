// PT_Initialize and PT_Finalize with no blank: what the host waits for when
// it loads the plug-in (the registry, the log, the window and its parts).
#include <benchmark/benchmark.h>

#include "bench_stats.h"
#include "vexorin/plugin_abi.h"

namespace {

vx_bool_t VX_STDCALL RefusingHost(int32_t, vx_handle_t, int32_t, void*, int32_t*) { return 0; }

void BM_InitializeFinalize(benchmark::State& state) {
    int32_t kindId = 0, code = 0;
    const char* kindName = nullptr;
    for (auto _ : state) {
        PT_Initialize(nullptr, &kindId, &kindName, &RefusingHost, &code);
        PT_Finalize(&code);
    }
}
BENCHMARK(BM_InitializeFinalize)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", vx_bench::Fastest);

}  // namespace
