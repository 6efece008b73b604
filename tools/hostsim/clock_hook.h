// The plug-in asks the operating system for the time of day. In the
// simulated workstation that answer is the simulated clock, so that what the
// plug-in stamps (history lines, charges, log lines) follows the scenario and
// not the machine the simulator happens to run on.
//
//   POSIX:   the simulator defines clock_gettime itself and exports it; the
//            plug-in's reference binds to it when the library is loaded. The
//            process runs in UTC, so local time is the simulated time as is.
//   Windows: the plug-in's import of GetLocalTime is pointed at the
//            simulator's function once the library is loaded.
#pragma once

#include <cstdint>

namespace hostsim {

// Once, first thing in main: sets the process up for the clock.
void PrepareProcessClock();

// The time the plug-in is told from now on, in milliseconds since
// 30 December 1899 00:00 (local time).
void PublishClock(int64_t millis);

// After loading the library that holds `anyExport`: makes it read the
// simulated clock. False when that could not be done.
bool HookLibraryClock(void* anyExport);

}  // namespace hostsim
