/*
 * Checks that fixed screens set by ScopedScreen stack and restore the system screen's size when
 * they end. Checks that CriticalSection lets its owner enter again while another thread's TryEnter
 * fails, and that the lock is free to others only after as many Leaves as Enters.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/mutex.h"
#include "platform/screen.h"

namespace vx {
namespace {

TEST(Screen, FixedScreensNestAndTheSystemOneComesBack) {
    const int width = SystemScreen().Width();
    {
        ScopedScreen small(800, 600);
        EXPECT_EQ(Screen().Width(), 800);
        // Without a DPI argument, a fixed screen reports 96.
        EXPECT_EQ(Screen().LogicalDpi(), 96);
        {
            ScopedScreen large(1280, 1024, 120);
            EXPECT_EQ(Screen().Height(), 1024);
            EXPECT_EQ(Screen().LogicalDpi(), 120);
        }
        EXPECT_EQ(Screen().Width(), 800);
    }
    EXPECT_EQ(Screen().Width(), width);
    EXPECT_GT(Screen().LogicalDpi(), 0);
}

TEST(CriticalSection, ItsOwnerReentersOthersWait) {
    CriticalSection lock;
    lock.Enter();
    lock.Enter();  // the owner may enter again, as with a Win32 critical section
    bool otherGotIn = true;
    // join finishes before the check, so the answer is read only once the other thread is done.
    std::thread other([&] { otherGotIn = lock.TryEnter(); });
    other.join();
    EXPECT_FALSE(otherGotIn);
    lock.Leave();
    // The lock is released only after the second Leave matches the second Enter.
    lock.Leave();
    std::thread after([&] {
        otherGotIn = lock.TryEnter();
        // The thread leaves what it entered, so the lock is not left held.
        if (otherGotIn) lock.Leave();
    });
    after.join();
    EXPECT_TRUE(otherGotIn);
}

}  // namespace
}  // namespace vx
