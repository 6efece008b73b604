// The screen the windows are placed on: its size in pixels and its logical
// pixels per inch. Tests put a fixed screen in place of the system's.
#pragma once

namespace vx {

class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int LogicalDpi() const = 0;  // 96 at the normal font size
};

// A screen of fixed numbers.
class FixedScreenMetrics : public ScreenMetrics {
public:
    FixedScreenMetrics(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    int LogicalDpi() const override { return dpi_; }

private:
    int width_;
    int height_;
    int dpi_;
};

// The screen in use: the one set with SetScreenMetrics, else the system's.
const ScreenMetrics& Screen();
// Puts a screen in place of the system's (nullptr: the system's again). The
// caller keeps it alive while it is in place.
void SetScreenMetrics(const ScreenMetrics* metrics);
// The system's own screen.
const ScreenMetrics& SystemScreen();

// Test seam: a fixed screen for the life of the object.
class ScopedScreen {
public:
    ScopedScreen(int width, int height, int dpi = 96);
    ~ScopedScreen();
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

private:
    FixedScreenMetrics metrics_;
    const ScreenMetrics* previous_;
};

}  // namespace vx
