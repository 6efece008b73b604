/*
 * Checks the text forms the blank code saves and shows. Date-times become fourteen-digit stamps
 * and doubles are written with five decimals. Money is a 64-bit count of ten-thousandths, written
 * and read with five decimals and shown with two. The tests also cover saturating money sums,
 * taking one comma list from another, and packing and splitting service ids and codes. Each reader
 * takes a default that it returns for any text it refuses, and the tables hold the boundary cases
 * on both sides of each limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "blank/conversions.h"
#include "platform/cp1251.h"

namespace vx {
namespace {

// The int64 extremes test both saturation and writing money at its widest.
constexpr std::int64_t kMaxMoney = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinMoney = std::numeric_limits<std::int64_t>::min();

TEST(Stamp, WritesFourteenDigits) {
    // The stamp is yyyymmddhhnnss, and time 0 is 1899-12-30 midnight. Year 987 is padded to four
    // digits, "0987".
    EXPECT_EQ(DateTimeToStamp(0), "18991230000000");
    EXPECT_EQ(DateTimeToStamp(EncodeDateTime(2017, 6, 2, 16, 23, 34)), "20170602162334");
    EXPECT_EQ(DateTimeToStamp(EncodeDateTime(987, 1, 5, 7, 8, 9)), "09870105070809");
    // Milliseconds are rounded first, as everywhere a date-time is decoded.
    EXPECT_EQ(DateTimeToStamp(EncodeDateTime(2017, 12, 31, 23, 59, 59, 999) + 0.6 / kMSecsPerDay),
              "20180101000000");
}

// Only the first 14 characters are read, after the text is trimmed. They split into year(4),
// month, day, hour, minute and second(2 each), and each part is trimmed before it is read. "2017 6
// 2162334" therefore splits into "2017", " 6", " 2", "16", "23", "34". A short text, a calendar
// value out of range, year 0, a letter or sign, or an all-blank part gives the default.
TEST(Stamp, ReadsBackOrGivesTheDefault) {
    const TDateTime def = -5;
    const TDateTime june2 = EncodeDateTime(2017, 6, 2, 16, 23, 34);
    struct Case {
        std::string_view text;
        TDateTime expected;
    };
    const Case cases[] = {
        {"20170602162334", june2},
        {" 20170602162334 ", june2},
        {"\t20170602162334\r\n", june2},
        {"20170602162334999 trailing", june2},  // after the 14th character: ignored
        {"2017 6 2162334", june2},               // each part is trimmed
        {"18991230000000", 0.0},
        {"2017060216233", def},                  // 13 digits
        {"20170230120000", def},                 // 30 February
        {"20171301000000", def},                 // month 13
        {"20170602240000", def},                 // hour 24
        {"20170602166000", def},                 // minute 60
        {"00000101000000", def},                 // year 0
        {"2017O602162334", def},                 // a letter O
        {"2017-6-2162334", def},
        {"201706  162334", def},                 // a blank part
        {"", def},
        {"               ", def},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StampToDateTime(c.text, def), c.expected);
    }
    // Written and read back.
    const TDateTime t = EncodeDateTime(2001, 9, 24, 17, 10, 0);
    // A stamp written from a whole-second time reads back to the same TDateTime exactly.
    EXPECT_EQ(StampToDateTime(DateTimeToStamp(t), def), t);
}

// FloatToText always writes five decimals with rounding. A result that rounds to zero is written
// without a minus sign, as -0.000001 gives "0.00000".
TEST(NumberText, WritesFiveDecimals) {
    struct Case {
        double x;
        std::string_view text;
    };
    const Case cases[] = {
        {12.5, "12.50000"},
        {0, "0.00000"},
        {-3.14159265, "-3.14159"},
        {0.000005, "0.00001"},  // stored a little above the tie
        {0.000004, "0.00000"},
        {-0.000001, "0.00000"},
        {123456789.123456, "123456789.12346"},
        {1e6, "1000000.00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(FloatToText(c.x), c.text);
    }
}

// The whole trimmed text must be one decimal number: an optional sign, digits with an optional
// point, and an optional exponent with digits. A comma, a hex prefix, inf or nan, a second point
// or sign, inner blanks or trailing letters give the default. So does an overflow like 1e400,
// while an underflow like 1e-400 reads as 0.
TEST(NumberText, ReadsOnlyWholeNumbers) {
    const double def = -7.5;
    struct Case {
        std::string_view text;
        double expected;
    };
    const Case cases[] = {
        {"12.5", 12.5},    {" 12.50000 ", 12.5}, {"-1e3", -1000},  {"+.5", 0.5},
        {"5.", 5},         {"1E-2", 0.01},       {"007", 7},       {"1e-400", 0},
        {"1,5", def},      {"", def},            {"  ", def},      {"abc", def},
        {"1e", def},       {".", def},           {"-", def},       {"1.2.3", def},
        {"0x10", def},     {"inf", def},         {"nan", def},     {"1e400", def},
        {"12 5", def},     {"12.5x", def},       {"--1", def},     {"e5", def},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToFloat(c.text, def), c.expected);
    }
}

// One unit is 0.0001, so 1 writes as "0.00010" and 1234500 as "123.45000". The fifth decimal is
// always 0.
TEST(Money, WritesFiveDecimals) {
    struct Case {
        std::int64_t money;
        std::string_view text;
    };
    const Case cases[] = {
        {1234500, "123.45000"},
        {125000, "12.50000"},
        {0, "0.00000"},
        {1, "0.00010"},
        {-5, "-0.00050"},
        {-10000, "-1.00000"},
        {kMaxMoney, "922337203685477.58070"},
        {kMinMoney, "-922337203685477.58080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        EXPECT_EQ(MoneyToText(c.money), c.text);
        // The extremes carry 19 significant digits, more than a double holds. Reading them back
        // exactly checks that the text is handled as an integer count.
        EXPECT_EQ(TextToMoney(c.text, 99), c.money);  // and reads back
    }
}

// The operator's two decimals come from the integer: half a cent rounds away
// from zero whatever a double would make of it.
TEST(Money, ShownWithTwoDecimalsRoundedHalfAwayFromZero) {
    // Halves are counted in units: 10050 is 1.0050 and shows 1.01, 1250 is 0.125 and shows 0.13,
    // and -50 shows -0.01. 49 and -49 show "0.00" with no sign, and 999950 (99.995) carries over
    // to 100.00.
    struct Case {
        std::int64_t money;
        std::string_view shown;
    };
    const Case cases[] = {
        {10050, "1.01"},    {123450, "12.35"},  {1250, "0.13"},   {-1250, "-0.13"},
        {10049, "1.00"},    {125000, "12.50"},  {0, "0.00"},      {49, "0.00"},
        {-49, "0.00"},      {-50, "-0.01"},     {999950, "100.00"},
        {kMaxMoney, "922337203685477.58"},      {kMinMoney, "-922337203685477.58"},
    };
    for (const auto& c : cases) EXPECT_EQ(MoneyToShownText(c.money), c.shown) << c.money;
}

// Sums clamp at the int64 limits instead of wrapping, while kMin+kMax (-1) stays exact because it
// does not overflow.
TEST(Money, SumsHoldAtTheLimits) {
    EXPECT_EQ(MoneySum(2, -5), -3);
    EXPECT_EQ(MoneySum(kMaxMoney, 1), kMaxMoney);
    EXPECT_EQ(MoneySum(kMaxMoney, kMaxMoney), kMaxMoney);
    EXPECT_EQ(MoneySum(kMinMoney, -1), kMinMoney);
    EXPECT_EQ(MoneySum(kMinMoney, kMaxMoney), -1);
}

TEST(Money, ReadsRoundingHalvesToEven) {
    const std::int64_t def = -99;
    struct Case {
        std::string_view text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"123.45000", 1234500},
        {"12.5", 125000},
        {" 7 ", 70000},
        {"0.00005", 0},       // half: to the even 0
        {"0.00015", 2},       // half: to the even 2
        {"0.00025", 2},
        {"-0.00015", -2},
        {"0.000051", 1},      // above half
        {"0.000049999", 0},
        {"1.23456", 12346},
        {"5e-5", 0},
        {"15e-5", 2},
        {"0.000004", 0},
        {"1e-30", 0},
        {"1e2", 1000000},
        {"-0", 0},
        {"922337203685477.5807", kMaxMoney},
        {"-922337203685477.5808", kMinMoney},
        {"922337203685477.5808", def},  // out of range
        {"1e20", def},
        {"abc", def},
        {"", def},
        {"12,5", def},
        {"1.2.3", def},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToMoney(c.text, def), c.expected);
    }
}

// Each item of b takes away one matching item of a. The match ignores case, Cyrillic in
// Windows-1251 too. The items left keep a's spelling and order: "1,2,2,3" minus "2,4" leaves
// "1,2,3", and "c,b,a,b" minus "B,a,C" leaves one "b". A quoted item counts as one item, and items
// of b with no match are ignored.
TEST(CommaListDifference, RemovesItemsOneForOne) {
    struct Case {
        std::string_view a, b, expected;
    };
    const Case cases[] = {
        {"1,2,2,3", "2,4", "1,2,3"},
        {"a,B", "b", "a"},
        {"Срочный,Талон"_cp, "ТАЛОН"_cp, "Срочный"_cp},
        {"a,a", "A,A", ""},
        {"a,a,a", "a", "a,a"},
        {"", "a", ""},
        {"a", "", "a"},
        {"\"a b\",c", "c", "\"a b\""},
        {"x,,y", "y", "x,"},  // an empty item stays an item
        {"c,b,a,b", "B,a,C", "b"},  // whatever the order of either list
        {"a,b", "b,a,a", ""},       // more to take away than there is
    };
    for (const auto& c : cases) {
        // The cases are Windows-1251, so they are converted to UTF-8 for the trace message to
        // print readably.
        SCOPED_TRACE(::testing::Message() << Cp1251ToUtf8(c.a) << " minus " << Cp1251ToUtf8(c.b));
        EXPECT_EQ(CommaListDifference(c.a, c.b), c.expected);
    }
}

// The object id fills the low 32 bits and the low four bits of the base index go to bits 32-35.
// When unpacked, a base of 15 reads as -1. So base -1 packs as 0xF and comes back as -1, 0x12
// keeps only 2, and kNoObjectId packs as 0xFFFFFFFF.
TEST(ServiceId, PacksAndUnpacks) {
    struct Case {
        std::int32_t objectId, baseIndex;
        std::int64_t packed;
        std::int32_t unpackedBase;
    };
    const Case cases[] = {
        {7, 15, 0x0000000F00000007LL, -1},
        {7, 3, 0x0000000300000007LL, 3},
        {kNoObjectId, 2, 0x00000002FFFFFFFFLL, 2},
        {0, 0, 0, 0},
        {123, 0x12, 0x000000020000007BLL, 2},  // only bits 0-3 of the base index
        {5, -1, 0x0000000F00000005LL, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.objectId << '/' << c.baseIndex);
        EXPECT_EQ(PackServiceId(c.objectId, c.baseIndex), c.packed);
        const ServiceId id = UnpackServiceId(c.packed);
        EXPECT_EQ(id.objectId, c.objectId);
        EXPECT_EQ(id.baseIndex, c.unpackedBase);
    }
    // Bits above the base index are not read.
    const ServiceId id = UnpackServiceId(-1);
    EXPECT_EQ(id.objectId, -1);
    EXPECT_EQ(id.baseIndex, -1);
    // The bits above 35 are ignored, so only the 4 in bits 32-35 counts.
    EXPECT_EQ(UnpackServiceId(0x7FFFFFF400000001LL).baseIndex, 4);
}

// The number is the low 24 bits. The class is the top 8 bits left in place, not shifted down, so
// 0x03000123 gives 0x123 and 0x03000000.
TEST(ServiceCode, SplitsNumberAndClass) {
    struct Case {
        std::uint32_t code;
        std::int32_t number;
        std::uint32_t errorClass;
    };
    const Case cases[] = {
        {0x03000123u, 0x123, 0x03000000u},
        {0xFF000001u, 1, 0xFF000000u},
        {0x00FFFFFFu, 0xFFFFFF, 0},
        {0, 0, 0},
        {0xFFFFFFFFu, 0xFFFFFF, 0xFF000000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ServiceCode s = SplitServiceCode(static_cast<std::int32_t>(c.code));
        EXPECT_EQ(s.number, c.number);
        EXPECT_EQ(static_cast<std::uint32_t>(s.errorClass), c.errorClass);
    }
}

}  // namespace
}  // namespace vx
