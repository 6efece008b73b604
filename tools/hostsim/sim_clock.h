// The workstation's clock. It stands still unless the scenario sets it or
// lets time pass, so a run gives the same times on every machine. The
// plug-in, which runs in the host's process and reads the time of day the
// way every program does, is given this clock too (clock_hook.h).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/datetime.h"

namespace hostsim {

class SimClock {
public:
    // Starts at the machine's local time, to the whole second. `publish`
    // hears every change, in milliseconds since 30 December 1899.
    explicit SimClock(std::function<void(int64_t)> publish = {});

    vx::TDateTime Now() const;
    void Set(vx::TDateTime t);  // to the millisecond
    void Advance(int64_t seconds);

private:
    void Publish() const;

    std::function<void(int64_t)> publish_;
    int64_t millis_ = 0;  // since 30 December 1899, 00:00
};

}  // namespace hostsim
