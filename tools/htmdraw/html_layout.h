// Laying out an HTML text inside a rectangle: what is painted where, with
// no painting yet. The result is a list of paint operations in the order
// they are to be painted: the body's background over the whole rectangle
// first, then the text runs (each after its own background, if any).
//
// What is drawn: the body (background, text colour, margins, from its
// attributes, the style sheets and its style attribute); b, strong, i, em,
// u, font (face, color, size), big, small, code/tt/pre fonts, span;
// br, p, div, h1-h6, ul/ol/li, blockquote, center, hr as line breaks and
// paragraphs with their margins; tables as rows of text, one line per row
// and a space between cells. Text is wrapped at blanks into lines inside
// the rectangle, runs of one line share their bottom edge; a word wider than
// the line stands alone on its line. Everything is left-aligned. head,
// script, style and title draw nothing; unknown elements draw their text.
// End tags close the nearest open element of their name; formatting
// elements (b, i, font ...) that were open inside it are opened again.
//
// Hostile text is bounded: the text is read up to kMaxHtmlLength bytes,
// elements nest kMaxDepth deep (deeper ones do not change the style), a
// word breaks after kMaxWordLength bytes, style sheets and style
// attributes stop applying after a fixed amount of work, and the layout
// stops at the rectangle's bottom or after kMaxPaintOps operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html_style.h"

namespace vx::htmdraw {

inline constexpr std::size_t kMaxHtmlLength = 1 << 20;
inline constexpr std::size_t kMaxDepth = 100;
inline constexpr std::size_t kMaxWordLength = 1024;
inline constexpr std::size_t kMaxPaintOps = 10000;

struct tRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool Intersects(const tRect& other) const {
        return Left < other.Right && other.Left < Right && Top < other.Bottom && other.Top < Bottom;
    }
    bool operator==(const tRect&) const = default;
};

struct tTextSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

// What the layout needs of the canvas: text sizes and available fonts.
class tTextMeasurer : public tFontCatalogue {
public:
    virtual tTextSize Measure(const tFontSpec& font, std::string_view text) = 0;
};

struct tPaintOp {
    enum class tKind { Fill, Text };
    tKind Kind = tKind::Fill;
    tRect Box;  // the rectangle to fill, or the text's box (its top left is where it is drawn)
    tColor Color = 0;
    tFontSpec Font;    // text only
    std::string Text;  // text only, Windows-1251
};

struct tLayout {
    tRect Clip;  // the rectangle given: nothing is painted outside it
    std::vector<tPaintOp> Ops;
};

// Lays out the HTML (Windows-1251) inside the rectangle. An empty rectangle
// gives no operations.
tLayout LayoutHtml(std::string_view html, const tRect& rect, tTextMeasurer& measurer);

}  // namespace vx::htmdraw
