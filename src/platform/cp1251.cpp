/*
 * Converts between CP1251, UTF-8 and UTF-16 by going through a code point for each character with
 * the header's ToUnicode and FromUnicode. The case-insensitive functions sit on one pair of
 * 256-entry case tables. The tables are built once, on first use, and every upper, lower, compare
 * and hash call reads them.
 */
#include "platform/cp1251.h"

namespace vx {

namespace {

using cp1251_detail::FromUnicode;
using cp1251_detail::ToUnicode;

// The one unassigned byte (0x98) reads as the replacement character.
char32_t Decode(char ch) {
    char32_t c = ToUnicode(static_cast<unsigned char>(ch));
    // ToUnicode answers 0 only for byte 0 and for the unassigned byte, so checking the byte tells
    // the two apart and NUL stays NUL.
    return c == 0 && ch != 0 ? char32_t(0xFFFD) : c;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Decode never yields a value above U+FFFF, so three bytes are the most a character needs
    // here.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct CaseTables {
    unsigned char upper[256];
    unsigned char lower[256];
    CaseTables() {
        // Every byte starts as its own case, so digits, punctuation and bytes without a case pair
        // map to themselves.
        for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
        auto pair = [this](int lo, int up) {
            upper[lo] = static_cast<unsigned char>(up);
            lower[up] = static_cast<unsigned char>(lo);
        };
        for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
        // Bytes 0xE0..0xFF pair with the bytes 32 below them, as the ASCII letters do.
        for (int c = 0xE0; c <= 0xFF; ++c) pair(c, c - 32);
        // The other Cyrillic letters of the code page and their capitals.
        const int pairs[][2] = {{0xB8, 0xA8}, {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A},
                                {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F},
                                {0xA2, 0xA1}, {0xB3, 0xB2}, {0xB4, 0xA5}, {0xBA, 0xAA},
                                {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF}};
        for (const auto& p : pairs) pair(p[0], p[1]);
    }
};

const CaseTables& Tables() {
    // A function-local static is built once, on the first call, even when several threads call at
    // the same time.
    static const CaseTables t;
    return t;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // DecodeUtf8 always moves i forward by at least one byte, so the loop ends. A malformed
        // sequence becomes U+FFFD, which has no CP1251 byte and so gives '?'.
        int b = FromUnicode(cp1251_detail::DecodeUtf8(utf8.data(), utf8.size(), i));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::size_t FindMalformedUtf8(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        if (cp1251_detail::DecodeUtf8Strict(utf8.data(), utf8.size(), i) == cp1251_detail::kMalformedUtf8)
            return start;
    }
    return std::string_view::npos;
}

std::optional<std::string> Utf8ToCp1251Checked(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = cp1251_detail::DecodeUtf8Strict(utf8.data(), utf8.size(), i);
        // The first malformed sequence discards everything converted so far.
        if (c == cp1251_detail::kMalformedUtf8) return std::nullopt;
        int b = FromUnicode(c);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp) {
    std::string out;
    out.reserve(cp.size() * 2);
    for (char ch : cp) {
        AppendUtf8(out, Decode(ch));
    }
    return out;
}

std::u16string Cp1251ToUtf16(std::string_view cp) {
    std::u16string out;
    out.reserve(cp.size());
    for (char ch : cp) {
        // The code point of every CP1251 byte fits in one UTF-16 unit.
        out += static_cast<char16_t>(Decode(ch));
    }
    return out;
}

std::string Utf16ToCp1251(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // Each UTF-16 unit is converted on its own; a surrogate unit has no CP1251 byte and
        // becomes '?'.
        int b = FromUnicode(c);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

char UpperChar(char c) {
    return static_cast<char>(Tables().upper[static_cast<unsigned char>(c)]);
}

char LowerChar(char c) {
    return static_cast<char>(Tables().lower[static_cast<unsigned char>(c)]);
}

std::string UpperCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = UpperChar(c);
    return out;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerChar(c);
    return out;
}

int CompareText(std::string_view a, std::string_view b) {
    const auto& up = Tables().upper;
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        int x = up[static_cast<unsigned char>(a[i])];
        int y = up[static_cast<unsigned char>(b[i])];
        // Bytes are compared as unsigned upper-cased values, so the order is the code page's byte
        // order. For example, "abc" against "ABD" gives 'C' - 'D' = -1.
        if (x != y) return x - y;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::uint32_t TextHash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) {
        // Hashing the upper-cased byte gives texts that differ only in case one hash, matching
        // CompareText.
        h ^= static_cast<unsigned char>(UpperChar(c));
        h *= 16777619u;
    }
    return h;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

bool StartsTextWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace vx
