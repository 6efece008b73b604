// A critical section: one thread at a time, re-entered freely by its owner
// (as a Win32 critical section is). Usable with std::lock_guard.
#pragma once

#include <mutex>

namespace vx {

class CriticalSection {
public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    bool TryEnter() { return mutex_.try_lock(); }

    void lock() { Enter(); }
    void unlock() { Leave(); }
    bool try_lock() { return TryEnter(); }

private:
    std::recursive_mutex mutex_;
};

}  // namespace vx
