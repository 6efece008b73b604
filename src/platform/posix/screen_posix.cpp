#include <cstdio>
#include <cstdlib>

#include "platform/screen.h"

namespace vx {

// No display server is asked here: the workstation's usual screen, or the
// one VX_SCREEN names ("800x600"), as a simulated host sets it for the
// headless windows.
const ScreenMetrics& SystemScreen() {
    static const FixedScreenMetrics screen = [] {
        int width = 1024, height = 768;
        if (const char* s = std::getenv("VX_SCREEN")) {
            int w = 0, h = 0;
            char end = 0;
            if (std::sscanf(s, "%dx%d%c", &w, &h, &end) == 2 && w >= 320 && h >= 200 && w <= 16384 && h <= 16384) {
                width = w;
                height = h;
            }
        }
        return FixedScreenMetrics(width, height, 96);
    }();
    return screen;
}

}  // namespace vx
