// How wide and tall a text is in a font. The backend answers for the screen
// (Win32: the real font); the headless backend uses the fixed metric below so
// that layouts computed in tests are exact.
//
// Headless metric, for a font of size S points:
//   pixel height  P = round(S * 96 / 72)
//   line height   = P
//   advance of a character = (P + 1) / 2, or (P + 2) / 2 in bold,
//                  (P * 3 + 2) / 5 in "Courier New" (fixed pitch, bold or not)
//   a tab advances to the next multiple of 8 average characters
// (integer divisions).
#pragma once

#include <string_view>

#include "ui/font.h"

namespace vx::ui {

struct tTextSize {
    int cx = 0;
    int cy = 0;
};

class tTextMetrics {
public:
    virtual ~tTextMetrics() = default;
    // Size of one line of CP1251 text (no wrapping).
    virtual tTextSize Measure(const tFont& font, std::string_view text) const = 0;
    // Average character width and height as the dialogs compute them: the
    // width of the 52 letters A-Z and a-z divided by 52 (rounded down), and
    // the line height.
    tTextSize AverageChar(const tFont& font) const;
    // Size of a text broken into lines at line breaks and, where a line is
    // wider than `maxWidth`, between words (a word wider than that stands
    // alone on its line).
    virtual tTextSize MeasureWrapped(const tFont& font, std::string_view text, int maxWidth) const;
};

class tHeadlessMetrics : public tTextMetrics {
public:
    tTextSize Measure(const tFont& font, std::string_view text) const override;
    static int PixelHeight(const tFont& font);
    static int Advance(const tFont& font);
};

}  // namespace vx::ui
