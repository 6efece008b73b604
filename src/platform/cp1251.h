// Windows-1251 text. Every text inside the plug-in is CP1251 bytes held in a
// std::string; Russian literals are written in UTF-8 in the source and turned
// into CP1251 at compile time with the _cp suffix:  "Талон"_cp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vx {

namespace cp1251_detail {

// Unicode code points of the bytes 0x80..0xBF (0 = unassigned).
inline constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr char32_t ToUnicode(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return char32_t(0x0410 + (b - 0xC0));
    return kHigh[b - 0x80];
}

// CP1251 byte of a code point, or -1 when it has none.
constexpr int FromUnicode(char32_t c) {
    if (c < 0x80) return int(c);
    if (c >= 0x0410 && c <= 0x044F) return int(0xC0 + (c - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return 0x80 + i;
    return -1;
}

// What DecodeUtf8Strict answers for a malformed sequence (not a code point).
inline constexpr char32_t kMalformedUtf8 = 0xFFFFFFFF;

// Decodes one well-formed UTF-8 sequence at s[i] and advances i past it.
// A malformed one (a stray continuation byte, a lead byte no sequence
// starts with, an overlong form, a surrogate, a code point above U+10FFFF,
// a sequence cut short) answers kMalformedUtf8, i past its longest
// well-formed beginning (at least one byte).
constexpr char32_t DecodeUtf8Strict(const char* s, std::size_t n, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // C0 and C1 could only start overlong forms; F5 and above code points
    // beyond U+10FFFF.
    if (b < 0xC2 || b > 0xF4) return kMalformedUtf8;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t c = b & (0x3F >> extra);
    // The second byte's range excludes overlong forms (E0, F0), surrogates
    // (ED) and code points above U+10FFFF (F4).
    unsigned char low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    unsigned char high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    for (int k = 0; k < extra; ++k) {
        if (i >= n) return kMalformedUtf8;
        auto t = static_cast<unsigned char>(s[i]);
        if (t < low || t > high) return kMalformedUtf8;
        c = (c << 6) | (t & 0x3F);
        low = 0x80;
        high = 0xBF;
        ++i;
    }
    return c;
}

// The same, with U+FFFD for a malformed sequence.
constexpr char32_t DecodeUtf8(const char* s, std::size_t n, std::size_t& i) {
    char32_t c = DecodeUtf8Strict(s, n, i);
    return c == kMalformedUtf8 ? char32_t(0xFFFD) : c;
}

template <std::size_t N>
struct Utf8Literal {
    char text[N]{};
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

template <std::size_t N>
struct CpText {
    char data[N]{};
    std::size_t size = 0;
};

template <Utf8Literal S>
consteval auto Convert() {
    constexpr std::size_t n = sizeof(S.text) - 1;
    CpText<sizeof(S.text)> out{};
    std::size_t i = 0;
    while (i < n) {
        int b = FromUnicode(DecodeUtf8(S.text, n, i));
        if (b < 0) throw "character without a Windows-1251 byte";
        out.data[out.size++] = static_cast<char>(b);
    }
    out.data[out.size] = '\0';
    return out;
}

template <Utf8Literal S>
struct Holder {
    static constexpr auto value = Convert<S>();
};

}  // namespace cp1251_detail

// "Текст"_cp: the CP1251 form of a UTF-8 literal, NUL-terminated static storage.
template <cp1251_detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
    return {cp1251_detail::Holder<S>::value.data, cp1251_detail::Holder<S>::value.size};
}

// Run-time conversions at the edges (terminal, Win32 W calls, data files).
// Characters without a CP1251 byte, and each malformed UTF-8 sequence,
// become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
// The offset of the first malformed UTF-8 sequence (see DecodeUtf8Strict),
// or npos when the whole text is well-formed.
std::size_t FindMalformedUtf8(std::string_view utf8);
// Well-formed UTF-8 to CP1251 (characters without a CP1251 byte become
// '?'); nothing when the text is not well-formed UTF-8.
std::optional<std::string> Utf8ToCp1251Checked(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp);
std::u16string Cp1251ToUtf16(std::string_view cp);
std::string Utf16ToCp1251(std::u16string_view text);

// Case rules of the Russian Windows locale (Cyrillic, Ё/ё and the other
// Cyrillic letters of the code page).
char UpperChar(char c);
char LowerChar(char c);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
int CompareText(std::string_view a, std::string_view b);  // <0, 0, >0 ignoring case
bool SameText(std::string_view a, std::string_view b);
bool StartsTextWith(std::string_view text, std::string_view prefix);  // ignoring case
// A hash of the text ignoring case (FNV-1a over the upper-cased bytes):
// texts that are SameText hash alike.
std::uint32_t TextHash(std::string_view s);

}  // namespace vx
