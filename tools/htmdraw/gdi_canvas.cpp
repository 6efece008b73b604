/*
 * Implements the canvas on a Windows device context. The constructor saves the DC's state, sets a
 * transparent background and top-left text alignment, and fills the canvas table with static
 * callbacks whose user pointer is this object. Each callback recovers the object from user,
 * selects a font from a cache keyed by style, converts text to UTF-16 and calls GDI. The
 * destructor restores the DC and deletes the cached fonts. Callbacks that allocate catch every
 * exception, since they are reached through a C function table.
 */
#ifdef _WIN32

#include "gdi_canvas.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "platform/win32/wide.h"

namespace vx::htmdraw {

namespace {

// A negative length is treated as zero.
std::wstring WideText(const char* text, int32_t length) {
    return vx::win32::Wide(std::string_view(text, static_cast<std::size_t>(std::max(length, 0))));
}

// Any family reported means the face exists; answering 0 stops the enumeration after that first
// match.
int CALLBACK FoundFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

}  // namespace

// saved_ stays 0 when SaveDC fails, and then the destructor restores nothing.
tGdiCanvas::tGdiCanvas(HDC dc) : dc_(dc) {
    saved_ = ::SaveDC(dc_);
    ::SetBkMode(dc_, TRANSPARENT);
    ::SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    canvas_.version = VX_HTMDRAW_CANVAS_VERSION;
    canvas_.user = this;
    canvas_.measure = &tGdiCanvas::Measure;
    canvas_.fill_rect = &tGdiCanvas::Fill;
    canvas_.draw_text = &tGdiCanvas::Draw;
    canvas_.set_clip = &tGdiCanvas::Clip;
    canvas_.has_font = &tGdiCanvas::HasFont;
}

// The DC is restored first, so the cached fonts are no longer selected into it when they are
// deleted.
tGdiCanvas::~tGdiCanvas() {
    if (saved_ != 0) ::RestoreDC(dc_, saved_);
    for (auto& [key, font] : fonts_) ::DeleteObject(font);
}

// The key is face, newline, height, '/', then the three flags; bold Arial at 16 gives
// "Arial\n16/100". A negative height asks GDI for the character height, and heights below 1 become
// 1. Faces are cut to fit LF_FACESIZE. A failed creation is not cached, so it is tried again next
// time.
HFONT tGdiCanvas::Font(const vx_htmdraw_font& font) {
    std::string key = std::string(font.face ? font.face : "") + '\n' + std::to_string(font.height) + '/' +
                      std::to_string(font.bold) + std::to_string(font.italic) + std::to_string(font.underline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::wstring face = vx::win32::Wide(font.face ? font.face : "");
    if (face.size() >= LF_FACESIZE) face.resize(LF_FACESIZE - 1);
    HFONT handle = ::CreateFontW(-std::max(font.height, 1), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
                                 font.italic ? TRUE : FALSE, font.underline ? TRUE : FALSE, FALSE,
                                 RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    if (handle) fonts_.emplace(std::move(key), handle);
    return handle;
}

// The outputs are zeroed first, so any failure reports 0 by 0. If the font cannot be made,
// whatever font is currently selected is measured.
void tGdiCanvas::Measure(void* user, const vx_htmdraw_font* font, const char* text, int32_t length,
                         int32_t* width, int32_t* height) {
    *width = 0;
    *height = 0;
    try {
        auto* self = static_cast<tGdiCanvas*>(user);
        if (HFONT f = self->Font(*font)) ::SelectObject(self->dc_, f);
        std::wstring w = WideText(text, length);
        SIZE size{};
        if (::GetTextExtentPoint32W(self->dc_, w.c_str(), static_cast<int>(w.size()), &size)) {
            *width = size.cx;
            *height = size.cy;
        }
    } catch (...) {
    }
}

// One brush is made for each call and deleted afterwards. FillRect leaves out the right and bottom
// edges, which matches the half-open boxes of the layout.
void tGdiCanvas::Fill(void* user, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color) {
    auto* self = static_cast<tGdiCanvas*>(user);
    HBRUSH brush = ::CreateSolidBrush(color);
    if (!brush) return;
    RECT r{left, top, right, bottom};
    ::FillRect(self->dc_, &r, brush);
    ::DeleteObject(brush);
}

// The alignment set in the constructor makes (x, y) the top-left of the text. The transparent
// background mode means no cell is filled behind it.
void tGdiCanvas::Draw(void* user, int32_t x, int32_t y, const vx_htmdraw_font* font, uint32_t color,
                      const char* text, int32_t length) {
    try {
        auto* self = static_cast<tGdiCanvas*>(user);
        if (HFONT f = self->Font(*font)) ::SelectObject(self->dc_, f);
        ::SetTextColor(self->dc_, color);
        std::wstring w = WideText(text, length);
        ::ExtTextOutW(self->dc_, x, y, 0, nullptr, w.c_str(), static_cast<UINT>(w.size()), nullptr);
    } catch (...) {
    }
}

// The call only narrows the DC's current clip region, and the destructor's RestoreDC undoes it.
void tGdiCanvas::Clip(void* user, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ::IntersectClipRect(static_cast<tGdiCanvas*>(user)->dc_, left, top, right, bottom);
}

// Empty names and names too long for lfFaceName answer 0 without enumerating. DEFAULT_CHARSET
// makes the enumeration cover a face in any character set.
int32_t tGdiCanvas::HasFont(void* user, const char* face) {
    try {
        auto* self = static_cast<tGdiCanvas*>(user);
        LOGFONTW lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        std::wstring w = vx::win32::Wide(face ? face : "");
        if (w.empty() || w.size() >= LF_FACESIZE) return 0;
        std::wcsncpy(lf.lfFaceName, w.c_str(), LF_FACESIZE - 1);
        bool found = false;
        ::EnumFontFamiliesExW(self->dc_, &lf, &FoundFont, reinterpret_cast<LPARAM>(&found), 0);
        return found ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace vx::htmdraw

#endif
