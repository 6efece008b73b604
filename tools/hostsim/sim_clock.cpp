/*
 * Keeps the time as a whole count of milliseconds, so Advance adds exactly and Now converts back
 * to days; each Set or Advance passes the new count to the publish callback if one is set.
 */
#include "sim_clock.h"

#include <cmath>


namespace hostsim {

SimClock::SimClock(std::function<void(int64_t)> publish) : publish_(std::move(publish)) {
    // Flooring the day fraction times seconds per day drops the milliseconds.
    Set(std::floor(vx::SystemNow() * vx::kSecondsPerDay) / vx::kSecondsPerDay);
}

vx::TDateTime SimClock::Now() const { return static_cast<double>(millis_) / static_cast<double>(vx::kMSecsPerDay); }

void SimClock::Set(vx::TDateTime t) {
    millis_ = std::llround(t * static_cast<double>(vx::kMSecsPerDay));
    Publish();
}

void SimClock::Advance(int64_t seconds) {
    millis_ += seconds * 1000;
    Publish();
}

void SimClock::Publish() const {
    if (publish_) publish_(millis_);
}

}  // namespace hostsim
