// UTF-8 at the edges: only well-formed UTF-8 is decoded as what it says;
// overlong forms, surrogates and code points beyond U+10FFFF are malformed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/cp1251.h"

namespace vx {
namespace {

// FindMalformedUtf8 answers this value (npos) when no byte is malformed, and otherwise the byte
// offset where the first bad sequence starts.
constexpr std::size_t kWellFormed = std::string_view::npos;

TEST(Utf8, MalformedSequencesAreFoundAndNeverReadAsCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        // The offset of the first malformed byte; in "overlong, C1" the leading 'a' is fine, so
        // the answer is 1.
        std::size_t malformedAt;
        // In this column a sequence cut short becomes one '?' ("\xE2\x82x" gives "?x"), while a
        // complete but forbidden sequence gives one '?' per byte, and a well-formed character with
        // no CP1251 byte gives a single '?'.
        std::string lenient;  // Utf8ToCp1251
    };
    const Case cases[] = {
        {"ASCII", "abc", kWellFormed, "abc"},
        {"Cyrillic", "Ёж", kWellFormed, "\xA8\xE6"},
        {"euro sign", "\xE2\x82\xAC", kWellFormed, "\x88"},
        {"no CP1251 byte", "\xF0\x9F\x98\x80", kWellFormed, "?"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", kWellFormed, "?"},
        {"U+D7FF, before the surrogates", "\xED\x9F\xBF", kWellFormed, "?"},
        {"overlong space, two bytes", "\xC0\xA0", 0, "??"},
        {"overlong, C1", "a\xC1\xBF", 1, "a??"},
        {"overlong space, three bytes", "\xE0\x80\xA0", 0, "???"},
        {"overlong space, four bytes", "\xF0\x80\x80\xA0", 0, "????"},
        {"surrogate D800", "\xED\xA0\x80", 0, "???"},
        {"surrogate DFFF", "x\xED\xBF\xBF", 1, "x???"},
        {"U+110000", "\xF4\x90\x80\x80", 0, "????"},
        {"lead byte F5", "\xF5\x80\x80\x80", 0, "????"},
        {"byte FF", "\xFF", 0, "?"},
        {"stray continuation", "a\x80z", 1, "a?z"},
        {"cut short at the end", "ab\xD0", 2, "ab?"},
        {"cut short by a letter", "\xE2\x82x", 0, "?x"},
    };
    // Each input is checked three ways: where it breaks, the lenient conversion and the checked
    // conversion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindMalformedUtf8(c.utf8), c.malformedAt);
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.lenient);
        const std::optional<std::string> checked = Utf8ToCp1251Checked(c.utf8);
        // The checked conversion must equal the lenient one exactly when the input is well-formed,
        // and give nothing at all otherwise, so a '?' never stands in for a malformed sequence.
        if (c.malformedAt == kWellFormed) {
            EXPECT_EQ(checked, c.lenient);
        } else {
            EXPECT_EQ(checked, std::nullopt);
        }
    }
}

TEST(Utf8, EveryCp1251ByteGoesThereAndBack) {
    // Byte 0 is left out: the loop starts at 1.
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98) continue;  // the one unassigned byte
        const std::string cp(1, static_cast<char>(b));
        SCOPED_TRACE(b);
        EXPECT_EQ(FindMalformedUtf8(Cp1251ToUtf8(cp)), kWellFormed);
        // Each byte must come back unchanged from the checked path, so no two CP1251 bytes share a
        // UTF-8 form.
        EXPECT_EQ(Utf8ToCp1251Checked(Cp1251ToUtf8(cp)), cp);
    }
}

}  // namespace
}  // namespace vx
