/*
 * Gives the primary screen's width and height in pixels and its vertical logical DPI through one
 * shared object. The DPI falls back to 96 when no screen device context is available or when it
 * reports a value of zero or less.
 */
#include <windows.h>

#include "platform/screen.h"

namespace vx {

namespace {

class Win32Screen : public ScreenMetrics {
public:
    int Width() const override { return ::GetSystemMetrics(SM_CXSCREEN); }
    int Height() const override { return ::GetSystemMetrics(SM_CYSCREEN); }
    int LogicalDpi() const override {
        HDC dc = ::GetDC(nullptr);
        if (!dc) return 96;
        int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
        ::ReleaseDC(nullptr, dc);
        return dpi > 0 ? dpi : 96;
    }
};

}  // namespace

const ScreenMetrics& SystemScreen() {
    static const Win32Screen screen;
    return screen;
}

}  // namespace vx
