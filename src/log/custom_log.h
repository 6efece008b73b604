// The root of the log classes: a log that can write a line, with the lock
// that keeps writers on different threads apart.
#pragma once

#include <string_view>

#include "platform/mutex.h"

namespace vx {

class tCustomLog {
public:
    tCustomLog() = default;
    virtual ~tCustomLog() = default;
    tCustomLog(const tCustomLog&) = delete;
    tCustomLog& operator=(const tCustomLog&) = delete;

    // Writes one time-stamped line; true when it was written.
    virtual bool Write(std::string_view text) = 0;

protected:
    CriticalSection Lock;
};

}  // namespace vx
