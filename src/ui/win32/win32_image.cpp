/*
 * Keeps a tImage's picture as a 32-bit top-down DIB section selected into a memory DC. The DC and
 * bitmap are only created on first use, at the image's size, and the canvas is registered with the
 * backend for its whole lifetime. DeviceContext, Clear and PaintText all create the DC first if
 * needed. SetSize rebuilds the bitmap only when the size changes, and each new bitmap starts
 * white. Blit copies whatever has been painted so far onto another DC, and does nothing if nothing
 * has been drawn yet.
 */
#include "ui/win32/win32_internal.h"

#include <algorithm>

namespace vx::ui::win32 {

tGdiImageCanvas::tGdiImageCanvas(tImage& image) : image_(image) { Win32().RegisterCanvas(&image_, this); }

// The backend lookup is removed before the GDI objects are released.
tGdiImageCanvas::~tGdiImageCanvas() {
    Win32().ForgetCanvas(&image_);
    if (dc_) {
        // The original bitmap is selected back first, because a bitmap still selected into a DC
        // cannot be deleted.
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
}

void tGdiImageCanvas::Ensure() {
    if (dc_) return;
    SetSize(image_.Width(), image_.Height());
}

void* tGdiImageCanvas::DeviceContext() {
    Ensure();
    return dc_;
}

void tGdiImageCanvas::SetSize(int width, int height) {
    // Sizes are clamped to at least 1, so an empty image still gets a 1×1 bitmap.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A repeated size keeps what has been painted. Any other size replaces the bitmap and loses
    // its contents.
    if (dc_ && width == width_ && height == height_) return;
    if (!dc_) {
        dc_ = CreateCompatibleDC(nullptr);
    } else {
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
    }
    // A 32-bit bitmap of its own: what is painted keeps its colours
    // whatever the screen's depth.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top of the picture.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    oldBitmap_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void tGdiImageCanvas::Clear(tColor background) {
    Ensure();
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, Win32().BrushOf(background));
}

void tGdiImageCanvas::PaintText(int x, int y, const tFont& font, std::string_view text) {
    Ensure();
    HGDIOBJ old = SelectObject(dc_, Win32().FontOf(font));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, Ref(font.color));
    std::wstring w = WideFor(font, text);
    TextOutW(dc_, x, y, w.c_str(), int(w.size()));
    // The previous font is restored so the cached HFONT does not stay selected in this DC.
    SelectObject(dc_, old);
}

void tGdiImageCanvas::Blit(HDC dc, const RECT& where, bool stretch) {
    if (!dc_) return;
    int w = where.right - where.left, h = where.bottom - where.top;
    if (stretch) {
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, where.left, where.top, w, h, dc_, 0, 0, width_, height_, SRCCOPY);
    } else {
        // Without stretching, the copy is clipped to the smaller of target and picture. For
        // example, a 100×50 picture copied into an 80×80 rectangle copies 80×50.
        BitBlt(dc, where.left, where.top, std::min(w, width_), std::min(h, height_), dc_, 0, 0, SRCCOPY);
    }
}

}  // namespace vx::ui::win32
