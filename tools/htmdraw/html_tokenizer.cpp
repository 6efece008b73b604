/*
 * Splits HTML text into tokens, one per call to Next. Next looks at the byte at pos_ and asks
 * MarkupAt what a "<" there opens. It then reads a tag through ReadTag and ReadAttributes, skips a
 * comment or declaration, or gathers text up to the next "<" that opens markup. A start tag of
 * script, style or title leaves its name in rawElement_, so the following call returns everything
 * up to the matching end tag as one RawText token. Text and attribute values pass through
 * DecodeEntities, which converts known named and numeric entities and leaves anything it cannot
 * read as it stands.
 */
#include "html_tokenizer.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp1251.h"

namespace vx::htmdraw {

namespace {

// Named entities a panel may use; the rest are written out as they stand.
struct tNamedEntity {
    std::string_view Name;
    char16_t CodePoint;
};
constexpr tNamedEntity kNamedEntities[] = {
    {"nbsp", 0x00A0},  {"amp", 0x0026},    {"lt", 0x003C},     {"gt", 0x003E},
    {"quot", 0x0022},  {"apos", 0x0027},   {"laquo", 0x00AB},  {"raquo", 0x00BB},
    {"ndash", 0x2013}, {"mdash", 0x2014},  {"hellip", 0x2026}, {"copy", 0x00A9},
    {"reg", 0x00AE},   {"deg", 0x00B0},    {"plusmn", 0x00B1}, {"middot", 0x00B7},
    {"bull", 0x2022},  {"euro", 0x20AC},   {"trade", 0x2122},  {"sect", 0x00A7},
    {"para", 0x00B6},  {"micro", 0x00B5},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"sbquo", 0x201A},  {"bdquo", 0x201E},
    {"numero", 0x2116},
};
// Longer names can never match the table, so the "&" stays text.
constexpr std::size_t kMaxEntityName = 8;
// Digits past this count are still consumed but turn the entity into "?"; it also keeps value
// within 32 bits, since eight hex digits fit exactly.
constexpr std::size_t kMaxEntityDigits = 8;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

constexpr std::string_view kRawTextElements[] = {"script", "style", "title"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void AppendCodePoint(std::string& out, uint32_t cp) {
    // Zero, code points above 0xFFFF and surrogate values cannot be passed as one char16_t, so
    // they become "?".
    if (cp == 0 || cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += '?';
        return;
    }
    out += Utf16ToCp1251(std::u16string(1, static_cast<char16_t>(cp)));
}

// The numeric entity at text[i] ("&#..."): appends it and returns the
// position after it, or returns i when there is none.
std::size_t NumericEntity(std::string_view text, std::size_t i, std::string& out) {
    // Example: "&#x41;" sets hex, reads "41" into 0x41, consumes the ";" and appends the
    // conversion of U+0041; "&#;" reads no digit and returns i, so the "&" stays text.
    std::size_t j = i + 2;
    bool hex = j < text.size() && (text[j] == 'x' || text[j] == 'X');
    if (hex) ++j;
    uint32_t value = 0;
    std::size_t digits = 0;
    for (; j < text.size(); ++j) {
        int d = hex ? HexDigit(text[j]) : (IsDigit(text[j]) ? text[j] - '0' : -1);
        if (d < 0) break;
        if (++digits <= kMaxEntityDigits) value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    }
    if (digits == 0) return i;
    // Value 0 sends too long or out-of-range numbers to the "?" branch of AppendCodePoint.
    if (digits > kMaxEntityDigits || value > kLastCodePoint) value = 0;
    // The ";" is optional here: "&#65x" still decodes and leaves "x" as text.
    if (j < text.size() && text[j] == ';') ++j;
    AppendCodePoint(out, value);
    return j;
}

// The named entity at text[i] ("&name;"), as NumericEntity.
std::size_t NamedEntity(std::string_view text, std::size_t i, std::string& out) {
    std::size_t j = i + 1;
    while (j < text.size() && j - i - 1 <= kMaxEntityName && (IsAsciiLetter(text[j]) || IsDigit(text[j])))
        ++j;
    // Unlike a numeric entity, a named one needs its ";": "&amp" without it is kept as it stands.
    if (j >= text.size() || text[j] != ';') return i;
    std::string_view name = text.substr(i + 1, j - i - 1);
    for (const tNamedEntity& e : kNamedEntities) {
        if (e.Name == name) {
            AppendCodePoint(out, e.CodePoint);
            return j + 1;
        }
    }
    return i;
}

}  // namespace

std::string DecodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            // An "&" that starts no recognized entity falls through and is copied like any other
            // byte.
            std::size_t next = i + 1 < text.size() && text[i + 1] == '#' ? NumericEntity(text, i, out)
                                                                         : NamedEntity(text, i, out);
            if (next != i) {
                i = next;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

const std::string* tToken::Attribute(std::string_view name) const {
    for (const tAttribute& a : Attributes)
        if (a.Name == name) return &a.Value;
    return nullptr;
}

namespace {

enum class tMarkup { None, StartTag, EndTag, Comment, Declaration };

// What a "<" at html[i] opens.
tMarkup MarkupAt(std::string_view html, std::size_t i) {
    if (i + 1 >= html.size()) return tMarkup::None;
    char c = html[i + 1];
    if (IsAsciiLetter(c)) return tMarkup::StartTag;
    if (c == '/') {
        if (i + 2 < html.size() && IsAsciiLetter(html[i + 2])) return tMarkup::EndTag;
        return tMarkup::Declaration;  // "</>" or "</ ...>": read over
    }
    // Without "--" right after "<!", as in a doctype, the markup is skipped only to the next ">".
    if (c == '!') return html.substr(i + 2, 2) == "--" ? tMarkup::Comment : tMarkup::Declaration;
    if (c == '?') return tMarkup::Declaration;
    // Anything else after "<" (a space, a digit, the end of the text) is plain text.
    return tMarkup::None;
}

}  // namespace

bool tHtmlTokenizer::Next(tToken& token) {
    // The token is reset first because the caller may reuse one token object for every call.
    token.Kind = tToken::tKind::Text;
    token.Name.clear();
    token.Text.clear();
    token.Attributes.clear();
    token.SelfClosing = false;

    // The token right after a raw-text start tag is its content, even when empty; rawElement_ is
    // cleared first so the call after it parses normally.
    if (!rawElement_.empty()) {
        std::string element = std::move(rawElement_);
        rawElement_.clear();
        ReadRawText(token, element);
        return true;
    }
    while (pos_ < html_.size()) {
        tMarkup markup = html_[pos_] == '<' ? MarkupAt(html_, pos_) : tMarkup::None;
        switch (markup) {
            case tMarkup::StartTag:
            case tMarkup::EndTag:
                // ReadTag returns false only for a tag cut off by the end of the text, and it
                // leaves pos_ at the end, so the loop stops.
                if (ReadTag(token)) return true;
                continue;
            case tMarkup::Comment:
                // An unterminated comment swallows the rest of the text through SkipUntil.
                pos_ += 4;
                SkipUntil("-->");
                continue;
            case tMarkup::Declaration:
                pos_ += 2;
                SkipUntil(">");
                continue;
            case tMarkup::None:
                break;
        }
        // The first byte is taken unconditionally so that a "<" that opens nothing, as in "a < b",
        // becomes text instead of stopping the scan.
        std::size_t start = pos_++;
        while (pos_ < html_.size() && !(html_[pos_] == '<' && MarkupAt(html_, pos_) != tMarkup::None))
            ++pos_;
        token.Kind = tToken::tKind::Text;
        token.Text = DecodeEntities(html_.substr(start, pos_ - start));
        return true;
    }
    return false;
}

void tHtmlTokenizer::SkipUntil(std::string_view end) {
    std::size_t at = html_.find(end, pos_);
    pos_ = at == std::string_view::npos ? html_.size() : at + end.size();
}

bool tHtmlTokenizer::ReadTag(tToken& token) {
    bool endTag = html_[pos_ + 1] == '/';
    pos_ += endTag ? 2 : 1;
    while (pos_ < html_.size() && !IsSpace(html_[pos_]) && html_[pos_] != '/' && html_[pos_] != '>') {
        // Name bytes beyond kMaxTagName are read over but not kept.
        if (token.Name.size() < kMaxTagName) token.Name += LowerAscii(html_[pos_]);
        ++pos_;
    }
    ReadAttributes(token);
    if (pos_ > html_.size()) {  // cut off by the end of the text: dropped
        pos_ = html_.size();
        return false;
    }
    if (endTag) {
        token.Kind = tToken::tKind::EndTag;
        // End tags report neither attributes nor a self-closing flag, even when the text had them.
        token.Attributes.clear();
        token.SelfClosing = false;
        return true;
    }
    token.Kind = tToken::tKind::StartTag;
    // A self-closing "<script/>" opens no raw text, so the markup after it is tokenized normally.
    if (!token.SelfClosing) {
        for (std::string_view raw : kRawTextElements)
            if (token.Name == raw) rawElement_ = token.Name;
    }
    return true;
}

// Reads the attributes up to and including the closing ">". Leaves pos_
// beyond the end of the text when the tag is not closed.
void tHtmlTokenizer::ReadAttributes(tToken& token) {
    const std::size_t n = html_.size();
    bool slash = false;
    for (;;) {
        // The slash counts only when it is the last thing before ">", as in "<br/>"; reading an
        // attribute resets it.
        while (pos_ < n && (IsSpace(html_[pos_]) || html_[pos_] == '/')) {
            slash = html_[pos_] == '/';
            ++pos_;
        }
        if (pos_ >= n) {
            // n + 1 is the cut-off marker that ReadTag checks; no position inside the text is
            // greater than n.
            pos_ = n + 1;
            return;
        }
        if (html_[pos_] == '>') {
            ++pos_;
            token.SelfClosing = slash;
            return;
        }
        slash = false;
        tAttribute attribute;
        std::size_t start = pos_;
        while (pos_ < n && !IsSpace(html_[pos_]) && html_[pos_] != '/' && html_[pos_] != '>' &&
               (html_[pos_] != '=' || pos_ == start)) {
            if (attribute.Name.size() < kMaxAttributeName) attribute.Name += LowerAscii(html_[pos_]);
            ++pos_;
        }
        std::size_t afterName = pos_;
        while (pos_ < n && IsSpace(html_[pos_])) ++pos_;
        if (pos_ < n && html_[pos_] == '=') {
            ++pos_;
            while (pos_ < n && IsSpace(html_[pos_])) ++pos_;
            std::string_view raw;
            if (pos_ < n && (html_[pos_] == '"' || html_[pos_] == '\'')) {
                char quote = html_[pos_++];
                std::size_t end = html_.find(quote, pos_);
                // An unclosed quote makes the whole tag count as cut off, even if a ">" follows
                // later.
                if (end == std::string_view::npos) {
                    pos_ = n + 1;
                    return;
                }
                raw = html_.substr(pos_, end - pos_);
                pos_ = end + 1;
            } else {
                std::size_t begin = pos_;
                while (pos_ < n && !IsSpace(html_[pos_]) && html_[pos_] != '>') ++pos_;
                raw = html_.substr(begin, pos_ - begin);
            }
            // The value is cut before decoding and again after it, since decoding can change its
            // length.
            attribute.Value = DecodeEntities(raw.substr(0, kMaxAttributeValue));
            if (attribute.Value.size() > kMaxAttributeValue) attribute.Value.resize(kMaxAttributeValue);
        } else {
            // Without an "=", the spaces after the name are left for the next pass to skip.
            pos_ = afterName;
        }
        // Attributes past kMaxAttributes are still parsed and dropped, so pos_ ends on the right
        // byte.
        if (token.Attributes.size() < kMaxAttributes && !attribute.Name.empty())
            token.Attributes.push_back(std::move(attribute));
    }
}

void tHtmlTokenizer::ReadRawText(tToken& token, const std::string& element) {
    const std::size_t n = html_.size();
    std::size_t end = pos_;
    for (; end < n; ++end) {
        // Looks for "</" and the element name in any case, followed by a space, "/", ">" or the
        // end of the text; "</styles" does not end a style element.
        if (html_[end] != '<' || end + 1 >= n || html_[end + 1] != '/') continue;
        std::size_t k = 0;
        while (k < element.size() && end + 2 + k < n && LowerAscii(html_[end + 2 + k]) == element[k]) ++k;
        if (k < element.size()) continue;
        std::size_t after = end + 2 + k;
        if (after >= n || IsSpace(html_[after]) || html_[after] == '/' || html_[after] == '>') break;
    }
    token.Kind = tToken::tKind::RawText;
    token.Name = element;
    // Content beyond kMaxRawText is dropped, but pos_ still moves past it so the end tag is read
    // by the next call. Without a matching end tag, the rest of the text is the content.
    token.Text = std::string(html_.substr(pos_, std::min(end - pos_, kMaxRawText)));
    pos_ = end;
}

}  // namespace vx::htmdraw
