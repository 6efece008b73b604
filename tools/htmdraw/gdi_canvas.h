// The canvas on a Windows device context: GDI fonts of the Russian
// character set, texts turned from Windows-1251 into UTF-16 for the W calls.
// The device context gets back its state (clip, font, colours) when the
// canvas goes.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <map>
#include <string>

#include "vexorin/htmdraw_canvas.h"

namespace vx::htmdraw {

class tGdiCanvas {
public:
    explicit tGdiCanvas(HDC dc);
    ~tGdiCanvas();
    tGdiCanvas(const tGdiCanvas&) = delete;
    tGdiCanvas& operator=(const tGdiCanvas&) = delete;

    const vx_htmdraw_canvas* Canvas() const { return &canvas_; }

private:
    static void Measure(void* user, const vx_htmdraw_font* font, const char* text, int32_t length,
                        int32_t* width, int32_t* height);
    static void Fill(void* user, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color);
    static void Draw(void* user, int32_t x, int32_t y, const vx_htmdraw_font* font, uint32_t color,
                     const char* text, int32_t length);
    static void Clip(void* user, int32_t left, int32_t top, int32_t right, int32_t bottom);
    static int32_t HasFont(void* user, const char* face);

    HFONT Font(const vx_htmdraw_font& font);

    HDC dc_;
    int saved_ = 0;
    std::map<std::string, HFONT> fonts_;
    vx_htmdraw_canvas canvas_{};
};

}  // namespace vx::htmdraw

#endif
