/*
 * Measures text for layout. The base tTextMetrics derives an average character width and a
 * word-wrapped text size from the virtual Measure alone. The headless metric implements Measure
 * with a fixed advance per character, taken from the point size, so layouts come out the same on
 * every machine without real fonts.
 */
#include "ui/text_metrics.h"

#include <algorithm>
#include <string>

#include "platform/cp1251.h"

namespace vx::ui {

tTextSize tTextMetrics::AverageChar(const tFont& font) const {
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters += c;
    for (char c = 'a'; c <= 'z'; ++c) letters += c;
    tTextSize all = Measure(font, letters);
    // The 52 letters are measured as one run. A total of 312 px gives 6 px per character.
    return {all.cx / 52, all.cy};
}

tTextSize tTextMetrics::MeasureWrapped(const tFont& font, std::string_view text, int maxWidth) const {
    int width = 0;
    int lines = 0;
    // The line height is the height of an empty string, which is the font's height.
    int lineHeight = Measure(font, "").cy;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        // A CRLF line ending loses its '\r'. Empty text still counts as one line of width 0.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Greedy word wrap of one line.
        std::string current;
        std::size_t i = 0;
        bool any = false;
        while (i <= line.size()) {
            std::size_t sp = line.find(' ', i);
            std::string_view word = line.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
            std::string candidate = current.empty() && !any ? std::string(word) : current + " " + std::string(word);
            // The first word of a line is taken without a width check, so a word wider than
            // maxWidth still gets a line of its own.
            if (any && Measure(font, candidate).cx > maxWidth) {
                width = std::max(width, Measure(font, current).cx);
                ++lines;
                current = std::string(word);
            } else {
                current = candidate;
            }
            any = true;
            if (sp == std::string_view::npos) break;
            i = sp + 1;
        }
        width = std::max(width, Measure(font, current).cx);
        ++lines;
        if (eol == std::string_view::npos) break;
        pos = eol + 1;
    }
    return {width, lines * lineHeight};
}

int tHeadlessMetrics::PixelHeight(const tFont& font) { return PointsToPixels(font.size); }

int tHeadlessMetrics::Advance(const tFont& font) {
    int p = PixelHeight(font);
    // Courier New advances 3/5 of the pixel height, rounded; other faces advance half of it,
    // rounded up further when bold. At 13 px this gives 8 for Courier New, 7 for regular and 7 for
    // bold. At 16 px regular gives 8 and bold gives 9.
    if (vx::SameText(font.name, "Courier New")) return (p * 3 + 2) / 5;
    return font.bold ? (p + 2) / 2 : (p + 1) / 2;
}

tTextSize tHeadlessMetrics::Measure(const tFont& font, std::string_view text) const {
    int adv = Advance(font);
    int tab = adv * 8;
    int x = 0;
    for (char c : text) {
        if (c == '\t')
            x = tab > 0 ? (x / tab + 1) * tab : x;
        else if (c != '\r' && c != '\n')
            x += adv;
    }
    return {x, PixelHeight(font)};
}

}  // namespace vx::ui
