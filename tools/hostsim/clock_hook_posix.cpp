#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "clock_hook.h"

namespace {

constexpr int64_t kUnixEpochMillis = 25569LL * 86400000LL;  // 1 January 1970 in the host's count

std::atomic<bool> g_active{false};
std::atomic<int64_t> g_unixMillis{0};

}  // namespace

// Every reader of the real-time clock in the process, the plug-in included,
// gets the simulated time; other clocks pass through to the kernel.
extern "C" int clock_gettime(clockid_t id, struct timespec* ts) noexcept {
    if ((id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE) &&
        g_active.load(std::memory_order_relaxed)) {
        int64_t ms = g_unixMillis.load(std::memory_order_relaxed);
        ts->tv_sec = static_cast<time_t>(ms / 1000);
        ts->tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
        return 0;
    }
    return static_cast<int>(syscall(SYS_clock_gettime, id, ts));
}

namespace hostsim {

void PrepareProcessClock() {
    setenv("TZ", "UTC0", 1);
    tzset();
}

void PublishClock(int64_t millis) {
    g_unixMillis.store(millis - kUnixEpochMillis, std::memory_order_relaxed);
    g_active.store(true, std::memory_order_relaxed);
}

bool HookLibraryClock(void*) { return true; }

}  // namespace hostsim
