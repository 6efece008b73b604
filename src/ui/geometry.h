// Positions and sizes of the widget model, in pixels.
#pragma once

namespace vx::ui {

struct tPoint {
    int x = 0;
    int y = 0;
    bool operator==(const tPoint&) const = default;
};

// A rectangle by its edges; right and bottom lie just outside it.
struct tRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(tPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool operator==(const tRect&) const = default;
};

// Windows' MulDiv: a * b / c rounded to the nearest integer, halves away
// from zero; 0 when c is 0.
int MulDiv(int a, int b, int c);

}  // namespace vx::ui
