/*
 * Holds the screen in use as an atomic pointer, where null means the system's screen. Each
 * ScopedScreen points it at its own fixed metrics and puts the previous pointer back when
 * destroyed.
 */
#include "platform/screen.h"

#include <atomic>

namespace vx {

namespace {
std::atomic<const ScreenMetrics*> gScreen{nullptr};
}  // namespace

const ScreenMetrics& Screen() {
    const ScreenMetrics* m = gScreen.load();
    return m ? *m : SystemScreen();
}

void SetScreenMetrics(const ScreenMetrics* metrics) { gScreen.store(metrics); }

ScopedScreen::ScopedScreen(int width, int height, int dpi)
    : metrics_(width, height, dpi), previous_(gScreen.exchange(&metrics_)) {}

ScopedScreen::~ScopedScreen() { gScreen.store(previous_); }

}  // namespace vx
