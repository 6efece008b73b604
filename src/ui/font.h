// Fonts and colours of the widget model. Sizes are in points, as the forms
// declare them; a design size given in pixels becomes points at 96 logical
// pixels per inch (16 px = 12 pt).
#pragma once

#include <cstdint>
#include <string>

namespace vx::ui {

// 0x00BBGGRR, as Windows keeps colours; kDefaultColor means "the system's".
using tColor = uint32_t;
constexpr tColor Rgb(int r, int g, int b) {
    return tColor(r & 0xFF) | (tColor(g & 0xFF) << 8) | (tColor(b & 0xFF) << 16);
}
inline constexpr tColor clBlack = Rgb(0, 0, 0);
inline constexpr tColor clWhite = Rgb(255, 255, 255);
inline constexpr tColor clRed = Rgb(255, 0, 0);
inline constexpr tColor clGreen = Rgb(0, 128, 0);
inline constexpr tColor clBlue = Rgb(0, 0, 255);
inline constexpr tColor clNavy = Rgb(0, 0, 128);
inline constexpr tColor clGray = Rgb(128, 128, 128);
inline constexpr tColor clBtnFace = Rgb(212, 208, 200);
inline constexpr tColor clWindowText = clBlack;
inline constexpr tColor clHighlight = Rgb(10, 36, 106);
inline constexpr tColor clHighlightText = clWhite;

inline constexpr int kRussianCharset = 204;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kSymbolCharset = 2;

// Points of a size given in pixels at 96 logical pixels per inch.
constexpr int PixelsToPoints(int px) { return (px * 72 + 48) / 96; }
// Pixels of a size in points at 96 logical pixels per inch.
constexpr int PointsToPixels(int pt) { return (pt * 96 + 36) / 72; }

struct tFont {
    std::string name = "MS Sans Serif";
    int size = 8;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int charset = kDefaultCharset;
    tColor color = clWindowText;

    bool operator==(const tFont&) const = default;
};

// `f` in bold and, when `px` is given, `px` pixels high (the forms' sizes).
inline tFont Bold(tFont f, int px = 0) {
    f.bold = true;
    if (px > 0) f.size = PixelsToPoints(px);
    return f;
}

// The Wingdings symbol font, `px` pixels high (the glyphs of the windows).
inline tFont Wingdings(int px) {
    tFont f;
    f.name = "Wingdings";
    f.size = PixelsToPoints(px);
    f.charset = kSymbolCharset;
    f.color = clBlack;
    return f;
}

}  // namespace vx::ui
