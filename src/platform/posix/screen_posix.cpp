#include "platform/screen.h"

namespace vx {

// No display server is asked here: the workstation's usual screen.
const ScreenMetrics& SystemScreen() {
    static const FixedScreenMetrics screen(1024, 768, 96);
    return screen;
}

}  // namespace vx
