/*
 * Fires the handler only while enabled and set; each interval or enabled change, and destruction,
 * is reported to the backend.
 */
#include "ui/timer.h"

#include "ui/backend.h"
#include "ui/input_scope.h"

namespace vx::ui {

void tTimer::Fire() {
    if (!enabled_ || !OnTimer) return;
    const tInputScope input;
    OnTimer(*this);
}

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
