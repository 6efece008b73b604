/*
 * Turns HTML into plain panel lines and describes a window as text. PanelLines strips tags,
 * decodes a few entities and breaks lines at block tags. DescribeWindow gives ui::DescribeForm a
 * hook that prints the custom window's additional-info image as those lines, then appends the
 * blank menu.
 */
#include "windows/window_text.h"

#include <cctype>
#include <vector>

#include "platform/text_util.h"
#include "ui/describe.h"
#include "ui/form.h"
#include "windows/custom_mtf5.h"

namespace vx {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    // prefix must already be lower case; only s is folded.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The tag's name, lower case, with a leading '/' for a closing tag.
std::string TagName(std::string_view tag) {
    std::string name;
    for (char c : tag) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>') break;
        // A slash is kept only as the first character, so "/P" gives "/p" and "br/" gives "br".
        if (c != '/' || name.empty()) name += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

std::string Entity(std::string_view name) {
    if (name == "nbsp") return " ";
    if (name == "amp") return "&";
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "quot") return "\"";
    if (name.size() > 1 && name[0] == '#') {
        int code = 0;
        for (char c : name.substr(1)) {
            // Codes are capped while reading, and only codes from 32 to 255 yield a single byte.
            // Other or unknown entities give an empty string.
            if (c < '0' || c > '9' || code > 1000) return {};
            code = code * 10 + (c - '0');
        }
        if (code >= 32 && code < 256) return std::string(1, char(code));
    }
    return {};
}

}  // namespace

std::string PanelLines(std::string_view html) {
    static const std::vector<std::string_view> kBreaks = {"br", "p", "/p", "div", "/div", "tr", "/tr", "/table",
                                                          "li", "h1", "/h1", "h2", "/h2", "h3", "/h3", "/h4"};
    static const std::vector<std::string_view> kCells = {"td", "th"};
    std::string text;
    std::size_t i = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '<') {
            std::size_t end = html.find('>', i);
            // An unclosed tag ends the text there.
            if (end == std::string_view::npos) break;
            std::string name = TagName(html.substr(i + 1, end - i - 1));
            i = end + 1;
            // What the head, scripts and styles hold is not shown.
            for (std::string_view hidden : {"head", "script", "style"}) {
                if (name != hidden) continue;
                std::string close = "</" + std::string(hidden);
                // Everything up to the matching closing tag is skipped, ignoring case; without
                // one, the rest of the input is dropped.
                std::size_t j = i;
                while (j < html.size() && !StartsWithNoCase(html.substr(j), close)) ++j;
                std::size_t after = html.find('>', j);
                i = after == std::string_view::npos ? html.size() : after + 1;
            }
            for (auto b : kBreaks)
                if (name == b) text += '\n';
            for (auto b : kCells)
                if (name == b) text += ' ';
            continue;
        }
        if (c == '&') {
            std::size_t semi = html.find(';', i);
            // An ampersand is read as an entity only when a semicolon follows within 8 characters;
            // otherwise it is copied as text.
            if (semi != std::string_view::npos && semi - i <= 8) {
                text += Entity(html.substr(i + 1, semi - i - 1));
                i = semi + 1;
                continue;
            }
        }
        // Source line breaks and tabs become blanks, so only block tags start new lines.
        text += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
        ++i;
    }
    std::string out;
    std::size_t start = 0;
    // Using <= lets the last line through even when it has no newline.
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        // Runs of blanks collapse to one, outer blanks go and empty lines are dropped; for
        // example, "  a   b \n\n" gives "a b\n".
        std::string line;
        for (char ch : std::string_view(text).substr(start, nl - start))
            if (ch != ' ' || (!line.empty() && line.back() != ' ')) line += ch;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) out += line + "\n";
        start = nl + 1;
    }
    return out;
}

std::string DescribeWindow(ui::tForm& form) {
    auto* window = dynamic_cast<TfmCustomMTF5*>(&form);
    ui::tDescribeHook hook = [window](ui::tControl& c, std::string& out, const std::string& indent) {
        // Only the additional-info image is handled here; its text comes from LastPanelHtml.
        if (!window || &c != window->imgAdditionalInfo) return false;
        std::string lines = PanelLines(window->LastPanelHtml);
        if (lines.empty()) return true;
        out += indent + "panel:\n";
        std::size_t start = 0;
        while (start < lines.size()) {
            std::size_t nl = lines.find('\n', start);
            // PanelLines ends every line with a newline, so nl is never npos here.
            out += indent + "  " + lines.substr(start, nl - start) + "\n";
            start = nl + 1;
        }
        return true;
    };
    std::string out = ui::DescribeForm(form, hook);
    // The blank menu is added only for forms derived from TfmCustomMTF that have one.
    if (auto* custom = dynamic_cast<TfmCustomMTF*>(&form); custom && custom->BlankMenu)
        out += ui::DescribeMenu(*custom->BlankMenu, "  ");
    return out;
}

}  // namespace vx
