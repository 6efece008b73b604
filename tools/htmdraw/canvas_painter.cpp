/*
 * Connects the layout to a vx_htmdraw_canvas, which is a table of functions with a user pointer.
 * tCanvasMeasurer answers the layout's text sizes and font checks through the canvas. PaintLayout
 * sends the finished operations back to it, clipped. DrawHtml joins the two: it checks the canvas,
 * bounds the text, lays it out and paints it.
 */
#include "canvas_painter.h"

#include <algorithm>

namespace vx::htmdraw {

namespace {

// face points into the spec's string, so the struct is valid only while the tFontSpec lives. Every
// caller passes it straight into a canvas call.
vx_htmdraw_font CanvasFont(const tFontSpec& font) {
    vx_htmdraw_font f{};
    f.face = font.Face.c_str();
    f.height = font.Height;
    f.bold = font.Bold ? 1 : 0;
    f.italic = font.Italic ? 1 : 0;
    f.underline = font.Underline ? 1 : 0;
    return f;
}

// Lengths handed to the canvas are capped at kMaxHtmlLength, which keeps them inside int32_t.
int32_t Length(std::string_view text) {
    return static_cast<int32_t>(std::min<std::size_t>(text.size(), kMaxHtmlLength));
}

bool Contains(const tRect& r, int32_t x, int32_t y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

}  // namespace

bool CanvasUsable(const vx_htmdraw_canvas* canvas) {
    return canvas && canvas->version >= 1 && canvas->measure && canvas->fill_rect && canvas->draw_text;
}

tTextSize tCanvasMeasurer::Measure(const tFontSpec& font, std::string_view text) {
    const std::string copy(text);  // the canvas reads a NUL after the text
    vx_htmdraw_font f = CanvasFont(font);
    int32_t width = 0;
    int32_t height = 0;
    canvas_.measure(canvas_.user, &f, copy.c_str(), Length(copy), &width, &height);
    return {width, height};
}

// Without has_font, every face counts as present. Answers are cached, but the cache stops growing
// at kMaxKnownFaces; after that, faces not yet cached are asked each time.
bool tCanvasMeasurer::HasFont(const std::string& face) {
    if (!canvas_.has_font) return true;
    auto it = known_.find(face);
    if (it != known_.end()) return it->second;
    bool has = canvas_.has_font(canvas_.user, face.c_str()) != 0;
    if (known_.size() < kMaxKnownFaces) known_.emplace(face, has);
    return has;
}

// set_clip is optional, so fills are cut to the clip here as well. A text is drawn when its box
// meets the clip or its top-left corner lies inside it. Texts themselves are not cut.
void PaintLayout(const tLayout& layout, const vx_htmdraw_canvas& canvas) {
    const tRect& clip = layout.Clip;
    if (clip.Empty()) return;
    if (canvas.set_clip) canvas.set_clip(canvas.user, clip.Left, clip.Top, clip.Right, clip.Bottom);
    for (const tPaintOp& op : layout.Ops) {
        if (op.Kind == tPaintOp::tKind::Fill) {
            if (op.Box.Empty() || !op.Box.Intersects(clip)) continue;
            canvas.fill_rect(canvas.user, std::max(op.Box.Left, clip.Left), std::max(op.Box.Top, clip.Top),
                             std::min(op.Box.Right, clip.Right), std::min(op.Box.Bottom, clip.Bottom), op.Color);
        } else {
            if (!op.Box.Intersects(clip) && !Contains(clip, op.Box.Left, op.Box.Top)) continue;
            vx_htmdraw_font f = CanvasFont(op.Font);
            canvas.draw_text(canvas.user, op.Box.Left, op.Box.Top, &f, op.Color, op.Text.c_str(), Length(op.Text));
        }
    }
}

// Any exception becomes 0. The text is measured up to kMaxHtmlLength, so a buffer without a NUL is
// read no further than that. An empty rectangle answers 1 once the arguments have passed the
// checks.
int32_t DrawHtml(const char* html, const vx_htmdraw_canvas* canvas, const tRect& rect) {
    if (!html || !CanvasUsable(canvas)) return 0;
    try {
        std::size_t length = 0;
        while (length < kMaxHtmlLength && html[length] != '\0') ++length;
        if (rect.Empty()) return 1;
        tCanvasMeasurer measurer(*canvas);
        PaintLayout(LayoutHtml(std::string_view(html, length), rect, measurer), *canvas);
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // namespace vx::htmdraw
