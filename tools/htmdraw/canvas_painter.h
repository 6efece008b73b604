// Between the layout and a canvas (vexorin/htmdraw_canvas.h): the canvas
// measures text and answers which fonts exist; the layout's operations are
// painted on it, clipped to the rectangle.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "html_layout.h"
#include "vexorin/htmdraw_canvas.h"

namespace vx::htmdraw {

// True when the canvas can be painted on: a known version and the required
// functions.
bool CanvasUsable(const vx_htmdraw_canvas* canvas);

class tCanvasMeasurer : public tTextMeasurer {
public:
    explicit tCanvasMeasurer(const vx_htmdraw_canvas& canvas) : canvas_(canvas) {}
    tTextSize Measure(const tFontSpec& font, std::string_view text) override;
    bool HasFont(const std::string& face) override;

private:
    static constexpr std::size_t kMaxKnownFaces = 256;
    const vx_htmdraw_canvas& canvas_;
    std::map<std::string, bool, std::less<>> known_;
};

// Paints the operations that meet the clip rectangle (fills cut to it).
void PaintLayout(const tLayout& layout, const vx_htmdraw_canvas& canvas);

// Lays out and paints an HTML text (read up to its NUL, at most
// kMaxHtmlLength bytes). Returns 1 when the arguments were usable (an
// empty rectangle paints nothing), 0 otherwise. Never throws.
int32_t DrawHtml(const char* html, const vx_htmdraw_canvas* canvas, const tRect& rect);

}  // namespace vx::htmdraw
