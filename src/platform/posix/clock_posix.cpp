// The system's local time on POSIX systems.
#include <ctime>

#include "platform/datetime.h"

namespace vx {

TDateTime SystemNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    TDateTime t = 0;
    // A leap second of 60 is held at 59 for encoding, and the milliseconds come from the
    // nanoseconds, e.g. 123456789 gives 123.
    TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                      static_cast<int>(ts.tv_nsec / 1000000), t);
    return t;
}

}  // namespace vx
