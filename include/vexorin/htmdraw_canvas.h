/*
 * htmDraw's canvas: what DrawHTMLEx paints on outside Windows.
 *
 * htmDraw (htmDraw.dll on Windows, htmDraw.so elsewhere) exports
 *
 *   int32_t DrawHTMLEx(const char *html, void *wnd, void *dc,
 *                      int32_t left, int32_t top, int32_t right, int32_t bottom);
 *
 * (__stdcall on 32-bit Windows). It lays out the HTML text (Windows-1251,
 * NUL-terminated) inside the rectangle and paints it there; the window
 * handle is not used. On Windows `dc` is a device context (HDC). Elsewhere
 * `dc` points to a vx_htmdraw_canvas below, which the caller owns and keeps
 * alive for the call; htmDraw only calls its functions during the call. The
 * answer is 1 when the arguments were usable, 0 otherwise (nothing painted);
 * callers may ignore it.
 *
 * This is a plain C interface so that a separately loaded library can use
 * it: no C++ types, no exceptions. A function of the canvas must not throw
 * or unwind.
 *
 * Coordinates are pixels, x to the right and y downwards; a rectangle holds
 * left <= x < right and top <= y < bottom. Colours are 0x00BBGGRR (as a
 * Windows COLORREF). Texts are Windows-1251 bytes: `text` points to
 * `length` bytes followed by a NUL.
 */
#ifndef VEXORIN_HTMDRAW_CANVAS_H
#define VEXORIN_HTMDRAW_CANVAS_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define VX_HTMDRAW_STDCALL __stdcall
#else
#define VX_HTMDRAW_STDCALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The layout of vx_htmdraw_canvas described here. Later versions only add
 * members at the end; htmDraw refuses a canvas older than version 1. */
#define VX_HTMDRAW_CANVAS_VERSION 1

typedef struct vx_htmdraw_font {
    const char *face;  /* family name, Windows-1251, NUL-terminated */
    int32_t height;    /* character height in pixels, 1 or more */
    int32_t bold;      /* 0 or 1 */
    int32_t italic;    /* 0 or 1 */
    int32_t underline; /* 0 or 1 */
} vx_htmdraw_font;

typedef struct vx_htmdraw_canvas {
    int32_t version; /* VX_HTMDRAW_CANVAS_VERSION */
    void *user;      /* handed back as the first argument of every function */

    /* Width and height in pixels of one line of text in the font. Required. */
    void (*measure)(void *user, const vx_htmdraw_font *font, const char *text, int32_t length,
                    int32_t *width, int32_t *height);
    /* Fills the rectangle with the colour. Required. */
    void (*fill_rect)(void *user, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      uint32_t color);
    /* Draws one run of text with its top left corner at x, y. Required. */
    void (*draw_text)(void *user, int32_t x, int32_t y, const vx_htmdraw_font *font,
                      uint32_t color, const char *text, int32_t length);
    /* Limits what follows to the rectangle, until the end of the call.
     * May be NULL: htmDraw keeps everything it paints inside the rectangle
     * except the parts of text runs that cross its edge. */
    void (*set_clip)(void *user, int32_t left, int32_t top, int32_t right, int32_t bottom);
    /* Nonzero when a font of that family can be had. May be NULL: then
     * every family counts as available. */
    int32_t (*has_font)(void *user, const char *face);
} vx_htmdraw_canvas;

/* The entry point, for GetProcAddress / dlsym. */
typedef int32_t(VX_HTMDRAW_STDCALL *vx_DrawHTMLEx)(const char *html, void *wnd, void *dc,
                                                   int32_t left, int32_t top, int32_t right,
                                                   int32_t bottom);

#ifdef __cplusplus
}
#endif

#endif /* VEXORIN_HTMDRAW_CANVAS_H */
