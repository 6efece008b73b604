// Arbitrary bytes as the HTML htmDraw is handed, laid out and painted on a
// recording canvas at a rectangle taken from the input. No text may crash
// it, run away in time or memory, or paint outside the rectangle or more
// than the layout's limit of operations.
//
// Input: one byte of flags, four 16-bit numbers (left, top, width, height;
// little-endian, signed), then the HTML. Flag 1 scales the numbers up to the
// whole 32-bit range; flag 2 makes the canvas offer only two fonts; flag 4
// lays the bytes out as they are, NULs included, besides painting them up
// to the first NUL as DrawHTMLEx sees them.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "canvas_painter.h"
#include "ui/recording_canvas.h"

namespace {

constexpr std::size_t kHeader = 9;

int32_t Number(const uint8_t* p, bool scaled) {
    int64_t v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    if (scaled) v *= 65536;
    return static_cast<int32_t>(v);
}

int32_t Clamp(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// A model of the canvas that only measures: for laying out on its own.
class tMeasurer : public vx::htmdraw::tTextMeasurer {
public:
    vx::htmdraw::tTextSize Measure(const vx::htmdraw::tFontSpec& font, std::string_view text) override {
        return {static_cast<int32_t>(text.size()) * (font.Height / 2), font.Height};
    }
    bool HasFont(const std::string& face) override { return face.size() % 2 == 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader) return 0;
    const uint8_t flags = data[0];
    const bool scaled = flags & 1;
    const int32_t left = Number(data + 1, scaled);
    const int32_t top = Number(data + 3, scaled);
    const vx::htmdraw::tRect rect{left, top, Clamp(int64_t(left) + Number(data + 5, scaled)),
                                  Clamp(int64_t(top) + Number(data + 7, scaled))};
    const std::string html(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);

    vx::ui::tRecordingCanvas canvas;
    if (flags & 2) canvas.SetAvailableFonts({"Verdana", "Arial"});
    if (vx::htmdraw::DrawHtml(html.c_str(), canvas.Canvas(), rect) != 1) std::abort();

    if (rect.Empty() && !canvas.Empty()) std::abort();
    if (canvas.Texts().size() + canvas.Rects().size() > vx::htmdraw::kMaxPaintOps) std::abort();
    const vx::ui::tRect area{rect.Left, rect.Top, rect.Right, rect.Bottom};
    for (const auto& r : canvas.Rects())
        if (!area.Contains({r.rect.left, r.rect.top}) || r.rect.right > area.right || r.rect.bottom > area.bottom)
            std::abort();
    for (const auto& t : canvas.Texts()) {
        const bool starts = area.Contains({t.x, t.y});
        const bool meets = int64_t(t.x) + t.width > area.left && t.x < area.right &&
                           int64_t(t.y) + t.height > area.top && t.y < area.bottom;
        if (!starts && !meets) std::abort();
    }

    if (flags & 4) {
        tMeasurer measurer;
        vx::htmdraw::tLayout layout = vx::htmdraw::LayoutHtml(html, rect, measurer);
        if (layout.Ops.size() > vx::htmdraw::kMaxPaintOps) std::abort();
    }
    return 0;
}
