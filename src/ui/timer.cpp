#include "ui/timer.h"

#include "ui/backend.h"

namespace vx::ui {

tTimer::~tTimer() { Backend().TimerDestroyed(*this); }

void tTimer::SetInterval(int ms) {
    interval_ = ms;
    Backend().TimerChanged(*this);
}

void tTimer::SetEnabled(bool e) {
    enabled_ = e;
    Backend().TimerChanged(*this);
}

}  // namespace vx::ui
