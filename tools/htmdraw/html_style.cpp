/*
 * Parses CSS-style values (colours, lengths, font sizes, font family lists, declaration lists and
 * simple style sheets) and applies single declarations to a tStyle. tStyleSheet::Add removes
 * comments and skips at-rules. It keeps only plain element or "*" selectors and stores one
 * (element, declaration) pair per selector and declaration in rules_, indexed by byElement_. For
 * returns the declarations for "*" and one element in the order they were written.
 * ApplyDeclaration reads one declaration against a style and its parent through ParseColor,
 * ParseLength, ParseFontSize and ResolveFontFamily. Work and results are bounded by kMaxRules,
 * kMaxFamilies, kMaxNumber and clamping.
 */
#include "html_style.h"

#include <algorithm>
#include <cmath>

namespace vx::htmdraw {

namespace {

// Integer digits stop adding once the value reaches this. For "123456789" the ninth digit is
// ignored, giving 12345678, so long digit runs never reach infinity.
constexpr double kMaxNumber = 1e7;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

int ClampInt(double v, int lo, int hi) {
    // Every comparison with NaN is false, so NaN also lands here and gives lo.
    if (!(v >= lo)) return lo;  // NaN too
    if (v > hi) return hi;
    // lround rounds halves away from zero, so 2.5 gives 3.
    return static_cast<int>(std::lround(v));
}

// Splits at `separator` outside quotes and parentheses.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    char quote = 0;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            // Inside a quote only the matching quote counts, so separators and parentheses there
            // do not split.
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // An unmatched ')' cannot drive the depth negative and block later splits.
            depth = std::max(0, depth - 1);
        } else if (c == separator && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last part is always pushed: empty text gives one empty part, and "a;" gives "a" and "".
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A number and its unit ("1.5em" -> 1.5, "em").
struct tQuantity {
    double Value = 0;
    std::string Unit;
};

std::optional<tQuantity> ParseQuantity(std::string_view text) {
    text = Trim(text);
    std::size_t i = 0;
    bool negative = false;
    // Only one sign is accepted; "--1" has no digits after it and is rejected.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0;
    bool digits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        digits = true;
        if (value < kMaxNumber) value = value * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            digits = true;
            // Fraction digits add at falling scale, so "1.25" gives 1 + 0.2 + 0.05.
            value += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    // "." or "px" alone fails, while ".5" passes because fraction digits count.
    if (!digits) return std::nullopt;
    // The unit is whatever follows, trimmed and lowercased, so "1.5 EM" gives unit "em". It is not
    // checked here.
    return tQuantity{negative ? -value : value, Lower(Trim(text.substr(i)))};
}

// em is the font height in pixels that relative units use. For example, 12pt gives 16 and 50% with
// em 16 gives 8. An unknown unit fails.
std::optional<double> ToPixels(const tQuantity& q, int em) {
    if (q.Unit.empty() || q.Unit == "px") return q.Value;
    if (q.Unit == "pt") return q.Value * 96 / 72;
    if (q.Unit == "em") return q.Value * em;
    if (q.Unit == "%") return q.Value * em / 100;
    if (q.Unit == "ex") return q.Value * em / 2;
    if (q.Unit == "in") return q.Value * 96;
    if (q.Unit == "cm") return q.Value * 96 / 2.54;
    if (q.Unit == "mm") return q.Value * 96 / 25.4;
    if (q.Unit == "pc") return q.Value * 16;
    return std::nullopt;
}

int Hex(char c) {
    if (IsDigit(c)) return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<tColor> HexColor(std::string_view hex) {
    // Every character is checked first, so one bad digit rejects the whole colour.
    for (char c : hex)
        if (Hex(c) < 0) return std::nullopt;
    if (hex.size() == 3)
        return Rgb(Hex(hex[0]) * 17, Hex(hex[1]) * 17, Hex(hex[2]) * 17);
    if (hex.size() == 6)
        return Rgb(Hex(hex[0]) * 16 + Hex(hex[1]), Hex(hex[2]) * 16 + Hex(hex[3]),
                   Hex(hex[4]) * 16 + Hex(hex[5]));
    return std::nullopt;
}

struct tNamedColor {
    std::string_view Name;
    tColor Color;
};
// Compared exactly against the trimmed, lowercased text in ParseColor.
constexpr tNamedColor kNamedColors[] = {
    {"black", Rgb(0, 0, 0)},         {"white", Rgb(255, 255, 255)},   {"red", Rgb(255, 0, 0)},
    {"green", Rgb(0, 128, 0)},       {"blue", Rgb(0, 0, 255)},        {"navy", Rgb(0, 0, 128)},
    {"gray", Rgb(128, 128, 128)},    {"grey", Rgb(128, 128, 128)},    {"silver", Rgb(192, 192, 192)},
    {"maroon", Rgb(128, 0, 0)},      {"purple", Rgb(128, 0, 128)},    {"fuchsia", Rgb(255, 0, 255)},
    {"lime", Rgb(0, 255, 0)},        {"olive", Rgb(128, 128, 0)},     {"yellow", Rgb(255, 255, 0)},
    {"teal", Rgb(0, 128, 128)},      {"aqua", Rgb(0, 255, 255)},      {"orange", Rgb(255, 165, 0)},
    {"brown", Rgb(165, 42, 42)},     {"darkred", Rgb(139, 0, 0)},     {"darkblue", Rgb(0, 0, 139)},
    {"darkgreen", Rgb(0, 100, 0)},   {"lightyellow", Rgb(255, 255, 224)},
};

struct tGenericFamily {
    std::string_view Name;
    std::string_view Face;
};
// A generic name maps to this face without asking the font catalogue.
constexpr tGenericFamily kGenericFamilies[] = {
    {"serif", "Times New Roman"}, {"sans-serif", "Arial"},   {"monospace", "Courier New"},
    {"cursive", "Comic Sans MS"}, {"fantasy", "Impact"},
};

// One value sets all four sides; two follow a,b,a,b and three follow a,b,c,b. Negative values
// clamp to 0.
void SetMargins(tMargins& m, std::string_view value, int em) {
    std::vector<int> v;
    for (std::string_view w : Words(value)) {
        // A fifth value drops the whole declaration. Nothing is assigned before the loop ends, so
        // m is left unchanged.
        if (v.size() == 4) return;
        if (Lower(w) == "auto") {
            v.push_back(0);
            continue;
        }
        std::optional<int> px = ParseLength(w, em);
        // A single unreadable word also leaves every side unchanged.
        if (!px) return;
        v.push_back(std::clamp(*px, 0, kMaxMargin));
    }
    switch (v.size()) {
        case 1: m = {v[0], v[0], v[0], v[0]}; break;
        case 2: m = {v[0], v[1], v[0], v[1]}; break;
        case 3: m = {v[0], v[1], v[2], v[1]}; break;
        case 4: m = {v[0], v[1], v[2], v[3]}; break;
        default: break;
    }
}

void SetMargin(int& side, std::string_view value, int em) {
    if (Lower(Trim(value)) == "auto") {
        side = 0;
        return;
    }
    // An unreadable value leaves the side unchanged.
    if (std::optional<int> px = ParseLength(value, em)) side = std::clamp(*px, 0, kMaxMargin);
}

// Comments out of a style sheet.
std::string WithoutComments(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    for (std::size_t i = 0; i < css.size();) {
        if (css.substr(i, 2) == "/*") {
            std::size_t end = css.find("*/", i + 2);
            // An unterminated comment drops the rest of the sheet.
            if (end == std::string_view::npos) break;
            i = end + 2;
            out += ' ';
        } else {
            out += css[i++];
        }
    }
    return out;
}

// Receives lowercased text. Only letters and digits pass, so "p.x", "div p" and "#id" are skipped.
bool IsElementSelector(std::string_view s) {
    if (s == "*") return true;
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || IsDigit(c))) return false;
    return true;
}

}  // namespace

tStyle tStyle::Inherited() const {
    // Only the font and colour carry over; background and margins start from their defaults.
    tStyle child;
    child.Font = Font;
    child.Color = Color;
    return child;
}

std::vector<tDeclaration> ParseDeclarations(std::string_view text) {
    std::vector<tDeclaration> out;
    for (std::string_view part : Split(text, ';')) {
        std::size_t colon = part.find(':');
        // A part without a colon is skipped. The split is at the first colon, so "background:
        // url(a:b)" keeps its value whole.
        if (colon == std::string_view::npos) continue;
        std::string property = Lower(Trim(part.substr(0, colon)));
        std::string_view value = Trim(part.substr(colon + 1));
        std::size_t bang = value.find('!');
        // Everything from '!' on is dropped, so "red !important" gives "red".
        if (bang != std::string_view::npos) value = Trim(value.substr(0, bang));
        if (property.empty() || value.empty()) continue;
        out.push_back({std::move(property), std::string(value)});
    }
    return out;
}

void tStyleSheet::Add(std::string_view cssText) {
    const std::string css = WithoutComments(cssText);
    std::string_view text = css;
    std::size_t pos = 0;
    // Each selector and declaration pair uses one rule, so "h1,h2{a:1;b:2}" takes four of
    // kMaxRules.
    while (pos < text.size() && rules_.size() < kMaxRules) {
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
        if (pos >= text.size()) break;
        if (text[pos] == '@') {
            std::size_t semi = text.find(';', pos);
            std::size_t brace = text.find('{', pos);
            // An at-rule ending in ';' before any '{' is skipped past that ';'.
            if (brace == std::string_view::npos || (semi != std::string_view::npos && semi < brace)) {
                pos = semi == std::string_view::npos ? text.size() : semi + 1;
                continue;
            }
            int depth = 0;  // read over the at-rule's block, nested blocks and all
            for (pos = brace; pos < text.size(); ++pos) {
                if (text[pos] == '{') ++depth;
                // Braces are counted so nested blocks are skipped whole. If they never balance,
                // pos reaches the end and the outer loop stops.
                if (text[pos] == '}' && --depth == 0) break;
            }
            ++pos;
            continue;
        }
        std::size_t open = text.find('{', pos);
        if (open == std::string_view::npos) break;
        // The first '}' closes the block; a nested '{' is not counted here.
        std::size_t close = text.find('}', open);
        // An unclosed block takes the rest of the text, and pos then passes the end.
        if (close == std::string_view::npos) close = text.size();
        std::string_view selectors = text.substr(pos, open - pos);
        std::vector<tDeclaration> declarations = ParseDeclarations(text.substr(open + 1, close - open - 1));
        pos = close + 1;
        for (std::string_view s : Split(selectors, ',')) {
            std::string element = Lower(Trim(s));
            if (!IsElementSelector(element)) continue;
            for (const tDeclaration& d : declarations) {
                if (rules_.size() >= kMaxRules) break;
                // byElement_ keeps indexes into rules_, so For can merge two lists back into
                // written order.
                byElement_[element].push_back(rules_.size());
                rules_.emplace_back(element, d);
            }
        }
    }
}

std::vector<const tDeclaration*> tStyleSheet::For(std::string_view element) const {
    std::vector<std::size_t> indexes;
    for (std::string_view key : {std::string_view("*"), element}) {
        auto it = byElement_.find(key);
        if (it != byElement_.end()) indexes.insert(indexes.end(), it->second.begin(), it->second.end());
    }
    // The "*" rules and the element's rules are merged into written order. ApplyDeclaration
    // overwrites fields, so applying them in turn lets later rules win.
    std::sort(indexes.begin(), indexes.end());
    std::vector<const tDeclaration*> out;
    out.reserve(indexes.size());
    // These pointers into rules_ become invalid once a later Add grows it.
    for (std::size_t i : indexes) out.push_back(&rules_[i].second);
    return out;
}

std::optional<tColor> ParseColor(std::string_view text) {
    std::string s = Lower(Trim(text));
    if (s.empty()) return std::nullopt;
    if (s[0] == '#') return HexColor(std::string_view(s).substr(1));
    if (s.starts_with("rgb(") && s.ends_with(")")) {
        // The substring strips "rgb(" and ")".
        std::vector<std::string_view> parts = Split(std::string_view(s).substr(4, s.size() - 5), ',');
        if (parts.size() != 3) return std::nullopt;
        int c[3];
        for (int i = 0; i < 3; ++i) {
            std::optional<tQuantity> q = ParseQuantity(parts[i]);
            if (!q || !(q->Unit.empty() || q->Unit == "%")) return std::nullopt;
            // Percentages scale to 0-255 and all values clamp: "50%" gives 127.5, then 128, and
            // "300" gives 255.
            c[i] = ClampInt(q->Unit == "%" ? q->Value * 255 / 100 : q->Value, 0, 255);
        }
        return Rgb(c[0], c[1], c[2]);
    }
    for (const tNamedColor& n : kNamedColors)
        if (n.Name == s) return n.Color;
    // Names are checked first, so "yellow" is found by name, while "ff0000" is read as hex.
    if (s.size() == 6) return HexColor(s);  // a colour written without its "#"
    return std::nullopt;
}

std::optional<int> ParseLength(std::string_view text, int em) {
    std::optional<tQuantity> q = ParseQuantity(text);
    if (!q) return std::nullopt;
    std::optional<double> px = ToPixels(*q, em);
    if (!px) return std::nullopt;
    // The result is clamped to plus or minus kMaxMargin.
    return ClampInt(*px, -kMaxMargin, kMaxMargin);
}

std::optional<int> ParseFontSize(std::string_view text, int parentHeight) {
    static constexpr std::pair<std::string_view, int> kKeywords[] = {
        {"xx-small", 9}, {"x-small", 10}, {"small", 13},    {"medium", 16},
        {"large", 18},   {"x-large", 24}, {"xx-large", 32},
    };
    std::string s = Lower(Trim(text));
    for (const auto& [name, px] : kKeywords)
        if (s == name) return px;
    // Integer scaling: for a parent of 16, "smaller" gives 13 and "larger" gives 19.
    if (s == "smaller") return std::max(kMinFontHeight, parentHeight * 5 / 6);
    if (s == "larger") return std::min(kMaxFontHeight, parentHeight * 6 / 5);
    std::optional<tQuantity> q = ParseQuantity(s);
    // Negative sizes fail. em and % are relative to the parent, so "150%" with parent 16 gives 24.
    if (!q || q->Value < 0) return std::nullopt;
    std::optional<double> px = ToPixels(*q, parentHeight);
    if (!px) return std::nullopt;
    return ClampInt(*px, kMinFontHeight, kMaxFontHeight);
}

std::optional<int> FontSizeAttribute(std::string_view text, int /*parentHeight*/) {
    static constexpr int kSizes[] = {10, 13, 16, 18, 24, 32, 48};
    constexpr int kBaseSize = 3;
    std::string_view s = Trim(text);
    bool relative = !s.empty() && (s[0] == '+' || s[0] == '-');
    std::optional<tQuantity> q = ParseQuantity(s);
    if (!q || !q->Unit.empty()) return std::nullopt;
    // A leading sign is relative to size 3. "+2" gives 5, which is 24; "-5" clamps to 1, which is
    // 10; "9" clamps to 7, which is 48.
    int n = ClampInt(relative ? kBaseSize + q->Value : q->Value, 1, 7);
    return kSizes[n - 1];
}

std::optional<std::string> ResolveFontFamily(std::string_view list, tFontCatalogue& fonts) {
    std::size_t tried = 0;
    for (std::string_view item : Split(list, ',')) {
        // Only the first kMaxFamilies entries are tried.
        if (++tried > kMaxFamilies) break;
        item = Trim(item);
        // Matching surrounding quotes are removed, so "'Times New Roman'" is looked up unquoted.
        if (item.size() >= 2 && (item.front() == '"' || item.front() == '\'') && item.back() == item.front())
            item = Trim(item.substr(1, item.size() - 2));
        if (item.empty()) continue;
        std::string lower = Lower(item);
        for (const tGenericFamily& g : kGenericFamilies)
            if (g.Name == lower) return std::string(g.Face);
        // The name is cut to kMaxFaceName characters before the catalogue check.
        std::string face(item.substr(0, kMaxFaceName));
        if (fonts.HasFont(face)) return face;
    }
    // Nothing matched, so callers keep the current face.
    return std::nullopt;
}

void ApplyDeclaration(tStyle& style, const tStyle& parent, const tDeclaration& d, tFontCatalogue& fonts) {
    const std::string& p = d.Property;
    // The lowercased copy is used for keyword checks; font-family reads d.Value to keep the face's
    // case.
    const std::string value = Lower(d.Value);
    // em is the style's current height, so em margins depend on whether a font-size declaration
    // came earlier.
    const int em = style.Font.Height;
    if (p == "color") {
        if (auto c = ParseColor(value)) style.Color = *c;
    } else if (p == "background-color" || p == "background") {
        if (value == "transparent" || value == "none") {
            style.Background.reset();
            return;
        }
        if (auto c = ParseColor(value)) {
            style.Background = *c;
            return;
        }
        // For shorthand such as "url(x) #fff no-repeat", each word is tried and the last colour
        // found wins.
        for (std::string_view w : Words(value))
            if (auto c = ParseColor(w)) style.Background = *c;
    } else if (p == "font-family") {
        if (auto face = ResolveFontFamily(d.Value, fonts)) style.Font.Face = *face;
    } else if (p == "font-size") {
        // Relative sizes use the parent's height, not the height this style already has.
        if (auto h = ParseFontSize(value, parent.Font.Height)) style.Font.Height = *h;
    } else if (p == "font-weight") {
        if (value == "bold" || value == "bolder") style.Font.Bold = true;
        else if (value == "normal" || value == "lighter") style.Font.Bold = false;
        else if (auto q = ParseQuantity(value); q && q->Unit.empty()) style.Font.Bold = q->Value >= 600;
    } else if (p == "font-style") {
        if (value == "italic" || value == "oblique") style.Font.Italic = true;
        else if (value == "normal") style.Font.Italic = false;
    } else if (p == "text-decoration") {
        // Any value containing "underline" turns it on. Values such as "line-through" leave it
        // unchanged, and unknown properties are ignored.
        if (value.find("underline") != std::string::npos) style.Font.Underline = true;
        else if (value == "none") style.Font.Underline = false;
    } else if (p == "margin") {
        SetMargins(style.Margins, value, em);
    } else if (p == "margin-top") {
        SetMargin(style.Margins.Top, value, em);
    } else if (p == "margin-right") {
        SetMargin(style.Margins.Right, value, em);
    } else if (p == "margin-bottom") {
        SetMargin(style.Margins.Bottom, value, em);
    } else if (p == "margin-left") {
        SetMargin(style.Margins.Left, value, em);
    }
}

}  // namespace vx::htmdraw
