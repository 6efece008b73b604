// A timer of a form: OnTimer every `interval` milliseconds while enabled.
// The backend runs it (a window timer on Windows, the scripted clock headless).
#pragma once

#include <functional>

namespace vx::ui {

class tForm;

class tTimer {
public:
    explicit tTimer(tForm& owner) : owner_(owner) {}
    ~tTimer();
    tTimer(const tTimer&) = delete;
    tTimer& operator=(const tTimer&) = delete;

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    tForm& Owner() const { return owner_; }
    // The backend's tick: OnTimer, as a piece of input from outside
    // (ui/input_scope.h).
    void Fire();

    std::function<void(tTimer&)> OnTimer;

private:
    tForm& owner_;
    int interval_ = 1000;
    bool enabled_ = true;
};

}  // namespace vx::ui
