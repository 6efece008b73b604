// Releasing blanks must cost the same per blank with 1,000 open as with
// 10,000, in whichever order the host gives them back:
//
//   BM_ReleaseBlanks/blanks/order/cold  the host makes that many ticket
//       blanks (object message 2), then releases every one (object message
//       1), oldest first (order 0) or newest first (order 1); only the
//       releases are timed.
//   BM_FinalizeWithBlanks/blanks/cold  PT_Finalize with that many blanks open.
//   BM_RegistryRelease/entries/order  the registry alone: calls registered
//       under consecutive handles, released oldest or newest first.
//
// The goal: 10,000 cost no more than 12 times 1,000 ("per_1000" is the time
// per thousand blanks). A blank takes about 3.4 KB: a thousand just made
// still sit in the processor's caches, ten thousand do not, so timed right
// after their creation (cold 0) the time per blank grows with the count
// even where the work does not. With cold 1 the caches are swept first, as
// the hours between a blank's creation and its release do in a host, and
// both counts are timed from memory. The work alone is counted by
// callgrind, e.g.
//   valgrind --tool=callgrind --toggle-collect='vx::tObjectManager::Release*'
//     vx_bench --benchmark_filter='^BM_ReleaseBlanks/blanks:1000/order:0/cold:0' --benchmark_min_time=0.000001
// (`--toggle-collect=PT_Finalize` for BM_FinalizeWithBlanks): its
// instruction count at 10,000 over the one at 1,000 is the ratio of the
// work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "frame/object_manager.h"
#include "frame/records.h"
#include "platform/record_view.h"
#include "vexorin/plugin_abi.h"

namespace {

using Clock = std::chrono::steady_clock;

vx_bool_t VX_STDCALL RefusingHost(int32_t, vx_handle_t, int32_t, void*, int32_t*) { return 0; }


void Initialize() {
    int32_t kindId = 0, code = 0;
    const char* kindName = nullptr;
    PT_Initialize(nullptr, &kindId, &kindName, &RefusingHost, &code);
}

std::vector<vx_handle_t> CreateBlanks(std::size_t n) {
    std::vector<vx_handle_t> handles;
    handles.reserve(n);
    std::vector<uint8_t> rec(sizeof(tMsgCreateBlank), 0);
    int32_t code = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::fill(rec.begin(), rec.end(), 0);
        vx::InitRecord(rec.data(), sizeof(tMsgCreateBlank));
        vx::RecordView(rec.data(), sizeof(tMsgCreateBlank)).SetI32(offsetof(tMsgCreateBlank, ServiceIdLow), 1);
        PT_ProcessMessage(0, VX_MSG_CREATE_BLANK, rec.data(), &code);
        handles.push_back(vx::RecordView(rec.data(), sizeof(tMsgCreateBlank)).U32(offsetof(tMsgCreateBlank, BlankHandle)));
    }
    return handles;
}

// Pushes the blanks out of the processor's caches, as hours of other work
// do between a blank's creation and its release in a host: both counts are
// then timed from memory, and their ratio is the work's, not whether a
// thousand blanks still sit in the cache and ten thousand do not.
void EvictCaches() {
    static std::vector<uint8_t> sweep(std::size_t(256) << 20);
    for (std::size_t i = 0; i < sweep.size(); i += 64) sweep[i] = uint8_t(sweep[i] + 1);
    benchmark::DoNotOptimize(sweep.data());
    benchmark::ClobberMemory();
}

const char* Temperature(bool cold) { return cold ? "from memory" : "cached"; }

void Report(benchmark::State& state, std::size_t n, double seconds, int64_t rounds) {
    state.counters["per_1000_ms"] = rounds > 0 ? seconds / double(rounds) / double(n) * 1e6 : 0;
}

void BM_ReleaseBlanks(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const bool newestFirst = state.range(1) != 0;
    const bool cold = state.range(2) != 0;
    Initialize();
    double total = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        std::vector<vx_handle_t> handles = CreateBlanks(n);
        if (newestFirst) std::reverse(handles.begin(), handles.end());
        if (cold) EvictCaches();
        int32_t code = 0;
        const auto t0 = Clock::now();
        for (vx_handle_t h : handles) PT_ProcessMessage(h, VX_MSG_RELEASE_OBJECT, nullptr, &code);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
        if (vx::ObjectManager()->Count() != 0) state.SkipWithError("blanks left after releasing them all");
    }
    int32_t code = 0;
    PT_Finalize(&code);
    Report(state, n, total, rounds);
    state.SetLabel(std::string(newestFirst ? "newest first, " : "oldest first, ") + Temperature(cold));
}
BENCHMARK(BM_ReleaseBlanks)
    ->ArgNames({"blanks", "order", "cold"})
    ->ArgsProduct({{1000, 10000}, {0, 1}, {0, 1}})
    ->UseManualTime()->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

void BM_FinalizeWithBlanks(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const bool cold = state.range(1) != 0;
    double total = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        Initialize();
        CreateBlanks(n);
        if (cold) EvictCaches();
        int32_t code = 0;
        const auto t0 = Clock::now();
        PT_Finalize(&code);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    Report(state, n, total, rounds);
    state.SetLabel(Temperature(cold));
}
BENCHMARK(BM_FinalizeWithBlanks)
    ->ArgNames({"blanks", "cold"})
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->UseManualTime()->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

void BM_RegistryRelease(benchmark::State& state) {
    const auto n = static_cast<vx_handle_t>(state.range(0));
    const bool newestFirst = state.range(1) != 0;
    double total = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        vx::tObjectManager registry;
        for (vx_handle_t h = 1; h <= n; ++h) registry.GetCallObject(0x40000000u + h);
        const auto t0 = Clock::now();
        for (vx_handle_t i = 1; i <= n; ++i) registry.Release(0x40000000u + (newestFirst ? n + 1 - i : i));
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    Report(state, static_cast<std::size_t>(n), total, rounds);
    state.SetLabel(newestFirst ? "newest first" : "oldest first");
}
BENCHMARK(BM_RegistryRelease)
    ->ArgNames({"entries", "order"})
    ->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

}  // namespace
