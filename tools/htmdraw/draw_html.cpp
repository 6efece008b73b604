// htmDraw's one export: DrawHTMLEx (vexorin/htmdraw_canvas.h).
#include <cstdint>

#include "canvas_painter.h"
#include "vexorin/htmdraw_canvas.h"

#ifdef _WIN32
#include "gdi_canvas.h"
#define VX_HTMDRAW_EXPORT
#else
#define VX_HTMDRAW_EXPORT __attribute__((visibility("default")))
#endif

// The window handle is not needed: everything is painted on `dc` (an HDC on
// Windows, a vx_htmdraw_canvas elsewhere).
extern "C" VX_HTMDRAW_EXPORT int32_t VX_HTMDRAW_STDCALL DrawHTMLEx(const char* html, void* /*wnd*/, void* dc,
                                                                  int32_t left, int32_t top, int32_t right,
                                                                  int32_t bottom) {
    const vx::htmdraw::tRect rect{left, top, right, bottom};
#ifdef _WIN32
    if (!dc) return 0;
    try {
        vx::htmdraw::tGdiCanvas canvas(static_cast<HDC>(dc));
        return vx::htmdraw::DrawHtml(html, canvas.Canvas(), rect);
    } catch (...) {
        return 0;
    }
#else
    return vx::htmdraw::DrawHtml(html, static_cast<const vx_htmdraw_canvas*>(dc), rect);
#endif
}
