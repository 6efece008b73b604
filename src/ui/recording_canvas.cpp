#include "ui/recording_canvas.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp1251.h"

namespace vx::ui {

namespace {

// user is the pointer the constructor put in canvas_.user, which is this object. That is why the
// canvas cannot be copied.
tRecordingCanvas& Self(void* user) { return *static_cast<tRecordingCanvas*>(user); }

tFont FontOf(const vx_htmdraw_font& f, tColor color = clBlack) {
    tFont font;
    font.name = f.face ? f.face : "";
    // Heights of zero or less are raised to 1 pixel before the conversion to points.
    font.size = PixelsToPoints(std::max(f.height, 1));
    font.bold = f.bold != 0;
    font.italic = f.italic != 0;
    font.underline = f.underline != 0;
    // The charset is always Russian, whatever font htmDraw asks for.
    font.charset = kRussianCharset;
    font.color = color;
    return font;
}

std::string_view TextOf(const char* text, int32_t length) {
    // Null text or a length of zero or less gives an empty view, so a negative length never
    // reaches the size_t conversion.
    return text && length > 0 ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view();
}

// htmDraw's calls. A canvas function must not throw: what cannot be
// recorded is left out.
void CanvasMeasure(void* user, const vx_htmdraw_font* font, const char* text, int32_t length, int32_t* width,
                   int32_t* height) {
    *width = 0;
    *height = 0;
    // The outputs are zeroed first, so a measure that throws reports 0 by 0.
    try {
        tTextSize size = Self(user).Measure(FontOf(*font), TextOf(text, length));
        *width = size.cx;
        *height = size.cy;
    } catch (...) {
    }
}

void CanvasFill(void* user, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color) {
    try {
        Self(user).FillRect({left, top, right, bottom}, color);
    } catch (...) {
    }
}

void CanvasText(void* user, int32_t x, int32_t y, const vx_htmdraw_font* font, uint32_t color, const char* text,
                int32_t length) {
    try {
        Self(user).PaintText(x, y, FontOf(*font, color), TextOf(text, length));
    } catch (...) {
    }
}

void CanvasClip(void* user, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    try {
        Self(user).SetClip({left, top, right, bottom});
    } catch (...) {
    }
}

// A null face answers 0 without asking HasFont.
int32_t CanvasHasFont(void* user, const char* face) { return face && Self(user).HasFont(face) ? 1 : 0; }

void AppendRect(std::string& out, const tRect& r) {
    out += std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.right) + ' ' +
           std::to_string(r.bottom);
}

void AppendColor(std::string& out, tColor c) {
    char buf[8];
    // The low byte of a tColor is red and is printed first, so 0x0000FF prints as #FF0000.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    out += buf;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Quote and backslash are escaped, and control characters and 0x7F become \xHH. Bytes from
        // 0x80 up, the CP1251 letters, pass as they are.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

// Without a metric given, the canvas measures with its own headless_ member.
tRecordingCanvas::tRecordingCanvas(const tTextMetrics* metrics) : metrics_(metrics ? metrics : &headless_) {
    canvas_.version = VX_HTMDRAW_CANVAS_VERSION;
    canvas_.user = this;
    canvas_.measure = &CanvasMeasure;
    canvas_.fill_rect = &CanvasFill;
    canvas_.draw_text = &CanvasText;
    canvas_.set_clip = &CanvasClip;
    canvas_.has_font = &CanvasHasFont;
}

void tRecordingCanvas::SetAvailableFonts(std::vector<std::string> faces) { faces_ = std::move(faces); }

bool tRecordingCanvas::HasFont(std::string_view face) const {
    // An empty optional means SetAvailableFonts was never called, so every face is present. An
    // empty list, once set, answers false for every face. Names are compared without regard to
    // case.
    if (!faces_) return true;
    return std::any_of(faces_->begin(), faces_->end(), [&](const std::string& f) { return SameText(f, face); });
}

tTextSize tRecordingCanvas::Measure(const tFont& font, std::string_view text) const {
    return metrics_->Measure(font, text);
}

void tRecordingCanvas::FillRect(const tRect& rect, tColor color) {
    rects_.push_back({rect, color});
    order_.push_back(tItem::Fill);
}

void tRecordingCanvas::PaintText(int x, int y, const tFont& font, std::string_view text) {
    // Measured with the canvas's own metric, so the stored size matches what Measure reports to
    // htmDraw.
    tTextSize size = Measure(font, text);
    texts_.push_back({x, y, size.cx, size.cy, font, std::string(text)});
    order_.push_back(tItem::Text);
}

void tRecordingCanvas::SetClip(const tRect& rect) {
    // clip_ keeps only the latest clip, while clips_ keeps every clip for Picture.
    clip_ = rect;
    clips_.push_back(rect);
    order_.push_back(tItem::Clip);
}

void tRecordingCanvas::Clear() {
    texts_.clear();
    rects_.clear();
    clips_.clear();
    clip_.reset();
    order_.clear();
}

const tPaintedText* tRecordingCanvas::FindText(std::string_view part) const {
    for (const tPaintedText& t : texts_)
        if (t.text.find(part) != std::string::npos) return &t;
    return nullptr;
}

std::string tRecordingCanvas::Picture() const {
    std::string out;
    std::size_t text = 0, fill = 0, clip = 0;
    // Each entry of order_ matches the next unread entry of one list, so each list has its own
    // cursor. The order Fill, Text, Fill reads rects_[0], then texts_[0], then rects_[1].
    for (tItem item : order_) {
        switch (item) {
            case tItem::Clip:
                out += "clip ";
                AppendRect(out, clips_[clip++]);
                break;
            case tItem::Fill: {
                const tPaintedRect& r = rects_[fill++];
                out += "fill ";
                AppendRect(out, r.rect);
                out += ' ';
                AppendColor(out, r.color);
                break;
            }
            case tItem::Text: {
                const tPaintedText& t = texts_[text++];
                out += "text " + std::to_string(t.x) + ' ' + std::to_string(t.y) + ' ' + std::to_string(t.width) +
                       'x' + std::to_string(t.height) + ' ';
                AppendQuoted(out, t.font.name);
                out += ' ' + std::to_string(t.font.size) + "pt";
                if (t.font.bold) out += " bold";
                if (t.font.italic) out += " italic";
                if (t.font.underline) out += " underline";
                out += ' ';
                AppendColor(out, t.font.color);
                out += ' ';
                AppendQuoted(out, t.text);
                break;
            }
        }
        out += '\n';
    }
    return out;
}

}  // namespace vx::ui
