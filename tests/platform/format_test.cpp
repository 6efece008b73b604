/*
 * Tests the text formatters. Format fills a printf-like pattern from a vector of FormatArg, with
 * width, precision, "-" justification, "n:" argument indexes and "*" values, and throws
 * FormatError on bad patterns or mismatched arguments. FormatDateTime expands case-insensitive
 * date letters and copies quoted text. FormatFloat applies picture strings with digit
 * placeholders, grouping, exponents and up to three sections. Patterns and results are cp1251
 * text, compared after conversion to UTF-8.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/format.h"

namespace vx {
namespace {

struct FormatCase {
    std::string_view fmt;
    std::vector<FormatArg> args;
    std::string_view expected;
};

// ASSERT_NO_THROW turns a FormatError into a failure of that case under its traced pattern.
// Converting to UTF-8 makes gtest print the Cyrillic text readably.
void Check(const std::vector<FormatCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.fmt));
        std::string got;
        ASSERT_NO_THROW(got = Format(c.fmt, c.args));
        EXPECT_EQ(Cp1251ToUtf8(got), Cp1251ToUtf8(c.expected));
    }
}

TEST(Format, TextsWidthsAndJustification) {
    const std::string number = "8312345";
    // Width pads but never cuts, while precision on %s does cut ("%.2s" of "abcdef" gives "ab"). A
    // char argument prints with %s, %S acts like %s, a null char pointer prints nothing and %% is
    // a literal percent sign.
    Check({
        {"Зависших объектов: %d"_cp, {2}, "Зависших объектов: 2"_cp},
        {"%-8s -> %s", {"1234", "Москва"_cp}, "1234     -> Москва"_cp},
        {"%-8s|", {"123456789"}, "123456789|"},  // never cut by the width
        {"%s%s%32s%s%-s%s", {"1_", "20170602162300", number, "0000003C", "2,5", "1"},
         "1_20170602162300                         8312345"
         "0000003C2,51"},
        {"%32s", {std::string(40, '7')}, std::string(40, '7')},
        {"%4sм.%2sс."_cp, {"", ""}, "    м.  с."_cp},
        {"%.2s|%5.1s|", {"abcdef", "xyz"}, "ab|    x|"},
        {"%s=%S", {'x', std::string("y")}, "x=y"},
        {"%-40s |%s-%s", {"A -> B", "Талон"_cp, "Срочный"_cp},
         "A -> B                                   |Талон-Срочный"_cp},
        {"Номер \"%s\". Не настроены параметры тарификации!"_cp, {"123"},
         "Номер \"123\". Не настроены параметры тарификации!"_cp},
        {"100%% of %s%%", {"x"}, "100% of x%"},
        {"no conversions", {}, "no conversions"},
        {"%s", {static_cast<const char*>(nullptr)}, ""},
    });
}

TEST(Format, Integers) {
    Check({
        {"%d:%2.2d", {5, 0}, "5:00"},
        {"%d:%2.2d", {3, 20}, "3:20"},
        {"%4d:%2.2dс."_cp, {2, 5}, "   2:05с."_cp},
        {"%4dм.%2dс."_cp, {2, 5}, "   2м. 5с."_cp},
        {"%d,%d", {-1, 0}, "-1,0"},
        {"%.3d|%5d|%-5d|", {-5, -42, 42}, "-005|  -42|42   |"},
        {"%.8X", {-1}, "FFFFFFFF"},  // a 32-bit value: two's complement of 32 bits
        {"%.8X", {std::int64_t{60}}, "0000003C"},
        {"%x", {255}, "FF"},
        {"%x", {std::int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
        {"%u", {-1}, "4294967295"},
        {"%u", {4000000000u}, "4000000000"},
        {"%d", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        {"%d", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        {"???" "(%2d)", {7}, "???" "( 7)"},  // the account type text
        {"тип услуги №%d"_cp, {13}, "тип услуги №13"_cp},
    });
}

TEST(Format, IndexAndStarSpecifiers) {
    // An index picks that argument, and later unindexed specifiers continue from the one after it,
    // so "%1:s %s %0:s" over a, b, c gives "b c a". Unused extra arguments are allowed. Each "*"
    // consumes the next argument in turn, so "%*.*s" with 6 and 2 pads "ab" to six. A star before
    // ":" serves as the index.
    Check({
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%1:s", {"автоматика"_cp, "автоматике"_cp, 11}, "автоматике"_cp},
        {"%0:s", {"RUB", 643}, "RUB"},
        {"%s (%d)", {"RUB", 643}, "RUB (643)"},
        {"%1:s %s %0:s", {"a", "b", "c"}, "b c a"},  // numbering continues after an index
        {"%*d|%-*d|", {5, 42, 4, 7}, "   42|7   |"},
        {"%.*f", {3, 1.5}, "1.500"},
        {"%*.*s|", {6, 2, "abcdef"}, "    ab|"},
        {"%*:s", {1, "x"}, "x"},
        {"%*d", {-3, 42}, "42"},  // a negative width pads nothing
    });
}

TEST(Format, FloatingPoint) {
    const double inf = std::numeric_limits<double>::infinity();
    // The %e default shows 15 significant digits with a three-digit signed exponent, and "%.3e"
    // means 3 significant digits, not decimals. %g uses the shortest form and an unpadded
    // exponent. %n groups thousands with spaces, and %m adds a currency suffix. NaN and the
    // infinities print as NAN, INF and -INF.
    Check({
        {"%f", {12.5}, "12.50"},
        {"%.5f", {12.5}, "12.50000"},
        {"%.2f", {0.125}, "0.13"},    // an exact tie rounds away from zero
        {"%.2f", {-0.125}, "-0.13"},
        {"%.0f", {2.5}, "3"},
        {"%.2f", {1.005}, "1.00"},    // the double lies below the tie
        {"%.2f", {-0.001}, "0.00"},   // no minus sign on a zero
        {"%.f", {7.7}, "8"},
        {"%f", {1e20}, "1E20"},       // too many digits for fixed point
        {"%8.3f|", {-1.5}, "  -1.500|"},
        {"%e", {1000.0}, "1.00000000000000E+003"},
        {"%.3e", {-0.00123}, "-1.23E-003"},
        {"%.3e", {0.0}, "0.00E+000"},
        {"%g", {0.1}, "0.1"},
        {"%g", {123456.0}, "123456"},
        {"%g", {0.0001}, "0.0001"},
        {"%g", {1.5e-5}, "1.5E-5"},
        {"%g", {1e20}, "1E20"},
        {"%.3g", {1234.5}, "1.23E3"},
        {"%g", {0.0}, "0"},
        {"%n", {1234567.891}, "1 234 567.89"},
        {"%.0n", {999.5}, "1 000"},
        {"%n", {-1234.0}, "-1 234.00"},
        {"%m", {1234.5}, "1 234.50 р."_cp},
        {"%m", {-5.0}, "-5.00 р."_cp},
        {"%f|%f|%f", {std::nan(""), inf, -inf}, "NAN|INF|-INF"},
    });
}

TEST(Format, PointersAreHex) {
    int x = 0;
    const std::string s = Format("%p", {static_cast<const void*>(&x)});
    // The pointer is printed in hex with all leading zeros, two digits per byte of a pointer.
    EXPECT_EQ(s.size(), sizeof(void*) * 2);
    EXPECT_EQ(std::stoull(s, nullptr, 16), reinterpret_cast<std::uintptr_t>(&x));
}

TEST(Format, BadFormatsAndArgumentsThrow) {
    struct Case {
        std::string_view fmt;
        std::vector<FormatArg> args;
    };
    // No argument is converted between kinds: %d refuses strings and doubles, %f refuses ints, and
    // %x refuses a char. The rest are too few arguments, an index past the end, a lone or unknown
    // conversion, flags out of order, oversized width or precision, a non-integer star and a
    // negative star index.
    const Case cases[] = {
        {"%d", {"x"}},          {"%d", {1.5}},        {"%x", {'c'}},
        {"%s", {5}},            {"%s", {2.5}},        {"%f", {5}},
        {"%p", {5}},            {"%d", {}},           {"%s %s", {"a"}},
        {"%1:s", {"a"}},        {"%", {1}},           {"abc%", {}},
        {"%5", {1}},            {"%.5", {1}},         {"%q", {1}},
        {"%-5:s", {"a"}},       {"%5-d", {1}},        {"%*d", {"5", 1}},
        {"%.*f", {1.0, 1.0}},   {"%99999999s", {"a"}}, {"%.99999999d", {1}},
        {"%*:s", {-1, "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_THROW(Format(c.fmt, c.args), FormatError);
    }
}

TEST(FormatDateTime, Patterns) {
    // Pattern letters ignore case, and m right after h means minutes. ddddd and dddddd are the
    // short and long dates. c prints date and time but drops a midnight time, and an empty pattern
    // acts like c. am/pm, a/p and their capitals switch to a 12-hour clock, so 0:30 reads "12 am".
    // "ampm" itself prints nothing, yet "hh" still gives 04.
    const TDateTime t = EncodeDateTime(2017, 6, 2, 16, 23, 34, 56);  // a Friday
    const TDateTime morning = EncodeDateTime(2017, 6, 2, 9, 5, 7, 8);
    const TDateTime midnight = EncodeDate(2017, 6, 2);
    struct Case {
        std::string_view fmt;
        TDateTime t;
        std::string_view expected;
    };
    // Rounding to the millisecond can move the date: 0.4 ms before midnight prints as 00:00:00.000
    // on 03.06.2017. Day 0 prints 30.12.1899, and NaN prints all zeros.
    const Case cases[] = {
        {"DD.MM.YYYY", t, "02.06.2017"},
        {"HH:NN", t, "16:23"},
        {"DD.MM.YYYY HH:NN", t, "02.06.2017 16:23"},
        {"HH:NN:SS.ZZZ ", morning, "09:05:07.008 "},
        {"    HH:NN:SS ", morning, "    09:05:07 "},
        {"yyyymmddhhnnss", t, "20170602162334"},
        {"d/m/yy h:n:s", morning, "2.6.17 9:5:7"},
        {"y yyy", t, "17 2017"},
        {"hh:mm mm", t, "16:23 06"},  // m right after h is minutes, later the month
        {"h:m", morning, "9:5"},
        {"z zz zzz", morning, "8 08 008"},
        {"ddd, dddd", t, "Пт, пятница"_cp},
        {"mmm mmmm", t, "июн Июнь"_cp},
        {"DD MMMM YYYY", t, "02 Июнь 2017"_cp},
        {"aaa aaaa", t, "Пт пятница"_cp},
        {"ddddd", t, "02.06.2017"},
        {"dddddd", t, "2 Июнь 2017 г."_cp},
        {"c", t, "02.06.2017 16:23:34"},
        {"c", midnight, "02.06.2017"},
        {"", t, "02.06.2017 16:23:34"},
        {"t|tt", morning, "9:05|9:05:07"},
        {"h am/pm", t, "4 pm"},
        {"hh AM/PM", morning, "09 AM"},
        {"h a/p", t, "4 p"},
        {"h A/P", morning, "9 A"},
        {"hh ampm", t, "04 "},
        {"hh", EncodeTime(0, 30, 0), "00"},
        {"h am/pm", EncodeTime(0, 30, 0), "12 am"},
        {"DD.MM.YYYY в HH:NN"_cp, t, "02.06.2017 в 16:23"_cp},
        {"'d'd \"mm\"mm", t, "d2 mm06"},
        {"'abc", t, "abc"},  // an open quote runs to the end
        {"\"/opt/host/Logs/\"yyyy\"_\"mm\"_\"dd\"/\"hh\"_Vexorin.so.log\"", t,
         "/opt/host/Logs/2017_06_02/16_Vexorin.so.log"},
        {"hh:nn:ss.zzz", EncodeDate(2017, 6, 2) + (kMSecsPerDay - 0.4) / kMSecsPerDay,
         "00:00:00.000"},
        {"dd.mm.yyyy", EncodeDate(2017, 6, 2) + (kMSecsPerDay - 0.4) / kMSecsPerDay, "03.06.2017"},
        {"dd.mm.yyyy hh:nn", 0.0, "30.12.1899 00:00"},
        {"dd.mm.yyyy hh:nn", std::nan(""), "00.00.0000 00:00"},
    };
    // Each result is compared after conversion to UTF-8 so the Cyrillic day and month names print
    // readably on failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.fmt));
        EXPECT_EQ(Cp1251ToUtf8(FormatDateTime(c.fmt, c.t)), Cp1251ToUtf8(c.expected));
    }
}

TEST(FormatDateTime, ThenFormatBuildsTheTalkLine) {
    // A date-time pattern whose quoted part is itself a format.
    const std::string pattern =
        FormatDateTime("\"Разговор %4d:%2.2dс. \"DD\".\"MM\".\"YYYY HH\":\"NN"_cp,
                       EncodeDateTime(2001, 9, 24, 17, 10, 0));
    // The quoted parts pass through FormatDateTime untouched, % specifiers included, so its output
    // is itself a Format pattern. 125 seconds splits into 125/60 = 2 minutes and 125%60 = 5
    // seconds, giving "   2:05".
    EXPECT_EQ(Cp1251ToUtf8(Format(pattern, {125 / 60, 125 % 60})),
              "Разговор    2:05с. 24.09.2001 17:10");
}

TEST(FormatFloat, Pictures) {
    struct Case {
        std::string_view fmt;
        double v;
        std::string_view expected;
    };
    // 0 always prints a digit and # only a needed one, so "#.##" of 0 gives "". A comma turns on
    // space grouping, and E+ always signs the exponent while E- signs only negative ones. Sections
    // run positive;negative;zero, and the zero section also takes values that round to zero. A
    // quoted ";" does not split sections. An empty picture gives up to 15 significant digits.
    const Case cases[] = {
        {"0.00", 12.5, "12.50"},
        {"0.000", 12.5, "12.500"},
        {"0.00", 0, "0.00"},
        {"0.00", -12.5, "-12.50"},
        {"0.00", 0.125, "0.13"},  // ties away from zero
        {"0.00", -0.125, "-0.13"},
        {"0.00", 2.675, "2.67"},  // the double is just below the tie
        {"0.00", -0.001, "0.00"},
        {"0.00", 0.05, "0.05"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"000", 7, "007"},
        {"0", 123456, "123456"},  // more digits than placeholders
        {"#.##", 0.5, ".5"},
        {"#.##", 1, "1"},
        {"#.##", 0, ""},
        {"0.##", 1.5, "1.5"},
        {"0.0#", 1.256, "1.26"},
        {".00", 12.5, "12.50"},
        {"#,##0.00", 1234567.891, "1 234 567.89"},
        {"#,##0.00", 12, "12.00"},
        {"#,##0", 999.5, "1 000"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.0E-0", 0.00012, "1.2E-4"},
        {"0.0E-0", 12000, "1.2E4"},
        {"0.0e+000", 0.00012, "1.2e-004"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00;(0.00);zero", 5, "5.00"},
        {"0.00;(0.00);zero", -5, "(5.00)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", 0.001, "zero"},  // rounds to zero
        {"0.0;;zero", -1.25, "-1.3"},         // empty negative section: the first, with a minus
        {"0.0;", -1.25, "-1.3"},
        {"0.00' руб.'"_cp, 5, "5.00 руб."_cp},
        {"\"#\"0", 5, "#5"},
        {"'a;b'0;x0", -3, "x3"},  // a quoted ";" does not split sections
        {"", 0.1, "0.1"},
        {"", 1.0 / 3, "0.333333333333333"},
        {"0", 1e25, "1E25"},
        {"0.00", std::nan(""), "NAN"},
        {"0.00", -std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << Cp1251ToUtf8(c.fmt) << " with " << c.v);
        EXPECT_EQ(Cp1251ToUtf8(FormatFloat(c.fmt, c.v)), Cp1251ToUtf8(c.expected));
    }
}

}  // namespace
}  // namespace vx
