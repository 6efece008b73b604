// One line of the plug-in log against the floor the file system sets: a raw
// loop that opens the file, moves to its end, writes the same bytes and
// closes it again, in the same folder. Each iteration writes one raw line and
// one WriteLog line (which of them goes first alternates), timed apart, so
// both see the same machine at the same moment; "ratio" is the log's time
// over the raw loop's (the goal is 1.3 or less). The time shown is the
// log's. Lines of 100 and 1,000 bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "bench_stats.h"
#include "log/file_log.h"
#include "log/plugin_log.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class LogFolder {
public:
    LogFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("vx-bench-log-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~LogFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // Empties every file below the folder, so the files stay small.
    void Truncate() const {
        for (const auto& entry : fs::recursive_directory_iterator(path_))
            if (entry.is_regular_file()) fs::resize_file(entry.path(), 0);
    }

private:
    fs::path path_;
};

bool RawAppend(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = ::lseek(fd, 0, SEEK_END) >= 0 &&
              ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && ok;
}

void BM_LogLineAgainstRawLoop(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    LogFolder folder;
    vx::ScopedHostProgramPath host(folder / "Host.exe");
    vx::ScopedPluginModulePath plugin(folder / "Vexorin.so");
    vx::OpenPluginLog();
    const std::string text(length, 'x');
    vx::WriteLog(text);  // makes the day's folder
    const std::string logFile =
        vx::FormatDateTime(vx::BuildLogNamePattern(vx::ExtractFilePath(folder / "Host.exe"), "Vexorin.so"), vx::Now());
    const std::string rawFile = vx::ExtractFilePath(logFile) + "raw.log";
    const std::string line = vx::TimeStampedLine(text, vx::Now());

    double rawSeconds = 0, logSeconds = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const bool rawFirst = (n & 1) == 0;
        auto t0 = Clock::now();
        if (rawFirst && !RawAppend(rawFile, line)) state.SkipWithError("raw append failed");
        auto t1 = Clock::now();
        vx::WriteLog(text);
        auto t2 = Clock::now();
        if (!rawFirst && !RawAppend(rawFile, line)) state.SkipWithError("raw append failed");
        auto t3 = Clock::now();
        const double log = std::chrono::duration<double>(t2 - t1).count();
        rawSeconds += std::chrono::duration<double>(rawFirst ? t1 - t0 : t3 - t2).count();
        logSeconds += log;
        state.SetIterationTime(log);
        if ((++n & 4095) == 0) folder.Truncate();
    }
    vx::ClosePluginLog();
    state.counters["raw_us"] = n > 0 ? rawSeconds / double(n) * 1e6 : 0;
    state.counters["log_us"] = n > 0 ? logSeconds / double(n) * 1e6 : 0;
    state.counters["ratio"] = rawSeconds > 0 ? logSeconds / rawSeconds : 0;
}
BENCHMARK(BM_LogLineAgainstRawLoop)
    ->Arg(100)->Arg(1000)->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", vx_bench::Fastest);

}  // namespace
