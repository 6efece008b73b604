// Styles of the drawn HTML: fonts, colours and margins, from the elements'
// attributes, the document's style sheets and style attributes.
//
// The style sheet understands rules whose selectors are element names
// ("body, p, td { ... }") or "*"; a selector with classes, ids or
// combinators matches nothing, and at-rules are read over. Properties:
// color, background-color, background (its colour), font-family (the first
// family that can be had; generic families always can), font-size (px, pt,
// em, %, in, cm, mm, keywords), font-weight, font-style, text-decoration,
// margin and margin-top/-right/-bottom/-left. Everything else is ignored.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::htmdraw {

inline constexpr int kMinFontHeight = 1;
inline constexpr int kMaxFontHeight = 512;
inline constexpr int kMaxMargin = 100000;
inline constexpr std::size_t kMaxFaceName = 31;  // what a Windows font name holds
inline constexpr std::size_t kMaxRules = 1024;   // declarations of one style sheet, all rules
inline constexpr std::size_t kMaxFamilies = 16;  // families of a list that are looked at

// 0x00BBGGRR.
using tColor = uint32_t;
constexpr tColor Rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

struct tFontSpec {
    std::string Face = "Times New Roman";
    int Height = 16;  // pixels
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const tFontSpec&) const = default;
};

// Whether a font family can be had (the canvas decides).
class tFontCatalogue {
public:
    virtual ~tFontCatalogue() = default;
    virtual bool HasFont(const std::string& face) = 0;
};

struct tMargins {
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Left = 0;
};

struct tStyle {
    // Inherited.
    tFontSpec Font;
    tColor Color = Rgb(0, 0, 0);
    // Not inherited.
    std::optional<tColor> Background;
    tMargins Margins;

    // What a child element starts from: the inherited part.
    tStyle Inherited() const;
};

struct tDeclaration {
    std::string Property;  // lower case
    std::string Value;
};

// "color: red; font-size: 13px": the declarations of a style attribute.
std::vector<tDeclaration> ParseDeclarations(std::string_view text);

class tStyleSheet {
public:
    // Adds the rules of one style sheet (the text of a style element).
    void Add(std::string_view css);
    // The declarations that apply to an element, in the order of the sheets.
    std::vector<const tDeclaration*> For(std::string_view element) const;

private:
    // Each declaration with the element it applies to ("*": all), in order.
    std::vector<std::pair<std::string, tDeclaration>> rules_;
    std::map<std::string, std::vector<std::size_t>, std::less<>> byElement_;
};

// Applies a declaration to an element's style; `parent` is the style the
// element inherits from (for em and %).
void ApplyDeclaration(tStyle& style, const tStyle& parent, const tDeclaration& declaration,
                      tFontCatalogue& fonts);

// "#RGB", "#RRGGBB", "RRGGBB", rgb(r, g, b) or a colour name.
std::optional<tColor> ParseColor(std::string_view text);
// A length in pixels ("12", "12px", "9pt", "1.5em", "80%" ...); `em` is the
// font height that em and % refer to. Clamped to +-kMaxMargin.
std::optional<int> ParseLength(std::string_view text, int em);
// A font height from a CSS font-size value.
std::optional<int> ParseFontSize(std::string_view text, int parentHeight);
// A font height from the size attribute of a font element (1..7, +n, -n).
std::optional<int> FontSizeAttribute(std::string_view text, int parentHeight);
// The first family of a comma list that can be had, generic families named
// as Windows fonts; nothing when none can.
std::optional<std::string> ResolveFontFamily(std::string_view list, tFontCatalogue& fonts);

}  // namespace vx::htmdraw
