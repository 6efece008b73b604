// The simulator's log watcher on every tick of a scenario: the plug-in wrote
// one line, the watcher marks the hour's file and reads what is new. The
// file already holds 1,000 or 10,000 lines; a tick should cost the same
// however long the file has grown. The host program here is this benchmark
// program itself, so the hourly file lies under "Logs" beside it, as the
// simulator's log lies beside the simulator; the benchmark removes the file
// it made.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_stats.h"
#include "log/file_log.h"
#include "log_watch.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/process.h"

namespace {

void BM_LogWatchTick(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string plugin = "VexorinBench.so";
    const vx::TDateTime now = vx::Now();
    const std::string file =
        vx::FormatDateTime(vx::BuildLogNamePattern(vx::ExtractFilePath(vx::HostProgramPath()), plugin), now);
    if (!vx::ForceDirectories(vx::ExtractFilePath(file))) {
        state.SkipWithError("cannot make the log folder");
        return;
    }
    std::string text;
    for (int i = 0; i < lines; ++i) text += vx::TimeStampedLine("line " + std::to_string(i) + " of the log", now);
    std::remove(file.c_str());
    vx::AppendToFile(file, text, text.size());

    hostsim::LogWatch watch(plugin);
    watch.Mark(now);
    const std::string line = vx::TimeStampedLine("one more line", now);
    std::size_t seen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vx::AppendToFile(file, line, line.size());
        state.ResumeTiming();
        watch.Mark(now);
        seen += watch.NewLines().size();
    }
    std::remove(file.c_str());
    state.counters["lines_read"] = double(seen) / double(state.iterations());
}
BENCHMARK(BM_LogWatchTick)
    ->Arg(1000)->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

}  // namespace
