// A canvas that keeps what is painted on it instead of showing it: the
// headless image's canvas. htmDraw paints on it through the C canvas of
// vexorin/htmdraw_canvas.h (hand Canvas() to DrawHTMLEx as its device
// context); the image's own painting comes through FillRect and PaintText.
// Tests and transcripts read the picture back: the painted texts and
// rectangles, or Picture() as text.
//
// Texts are measured with a text metric (the headless one unless another is
// given). htmDraw gives font heights in pixels; they are kept in points as
// tFont has them (13 px = 10 pt at 96 pixels per inch).
//
// Picture(): one line per painted item, in painting order:
//   clip L T R B
//   fill L T R B #RRGGBB
//   text X Y WxH "Face" Spt[ bold][ italic][ underline] #RRGGBB "text"
// (X, Y the top left corner; W, H as measured; texts Windows-1251 with ",
// \ and control characters escaped as \", \\ and \xHH).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/text_metrics.h"
#include "vexorin/htmdraw_canvas.h"

namespace vx::ui {

struct tPaintedText {
    int x = 0;  // top left corner
    int y = 0;
    int width = 0;  // as measured by the canvas's metric
    int height = 0;
    tFont font;  // face, size in points, bold, italic, underline, colour
    std::string text;

    tRect Box() const { return {x, y, x + width, y + height}; }
};

struct tPaintedRect {
    tRect rect;
    tColor color = 0;
};

class tRecordingCanvas {
public:
    // `metrics` must outlive the canvas; nullptr: the headless metric.
    explicit tRecordingCanvas(const tTextMetrics* metrics = nullptr);
    // The C canvas points back at this object.
    tRecordingCanvas(const tRecordingCanvas&) = delete;
    tRecordingCanvas& operator=(const tRecordingCanvas&) = delete;

    // What DrawHTMLEx takes as its device context outside Windows.
    vx_htmdraw_canvas* Canvas() { return &canvas_; }

    // The families the canvas says it has when htmDraw asks. Until this is
    // called every family is available.
    void SetAvailableFonts(std::vector<std::string> faces);
    bool HasFont(std::string_view face) const;

    tTextSize Measure(const tFont& font, std::string_view text) const;
    void FillRect(const tRect& rect, tColor color);
    void PaintText(int x, int y, const tFont& font, std::string_view text);
    void SetClip(const tRect& rect);

    // Forgets everything painted (and the clip).
    void Clear();
    bool Empty() const { return order_.empty(); }

    const std::vector<tPaintedText>& Texts() const { return texts_; }
    const std::vector<tPaintedRect>& Rects() const { return rects_; }
    const std::optional<tRect>& Clip() const { return clip_; }
    // The first text run that contains `part`, or nullptr.
    const tPaintedText* FindText(std::string_view part) const;
    // The picture as text, one line per item (format above).
    std::string Picture() const;

private:
    enum class tItem { Clip, Fill, Text };

    tHeadlessMetrics headless_;
    const tTextMetrics* metrics_;
    std::optional<std::vector<std::string>> faces_;
    std::vector<tPaintedText> texts_;
    std::vector<tPaintedRect> rects_;
    std::vector<tRect> clips_;
    std::optional<tRect> clip_;
    std::vector<tItem> order_;
    vx_htmdraw_canvas canvas_{};
};

}  // namespace vx::ui
