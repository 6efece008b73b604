/*
 * Tests the date-time encoding and the replaceable clock. A TDateTime counts days from 30 Dec 1899
 * in its integer part and the time of day in its fraction. TryEncodeDateTime returns false on bad
 * parts and leaves its output alone, while EncodeDateTime, EncodeDate and EncodeTime throw
 * std::invalid_argument. DecodeDateTime rounds to the millisecond and gives zero fields for values
 * with no date. Now() reads a clock that ScopedClock or SetClock can fix, shift or replace with a
 * function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/datetime.h"

namespace vx {
namespace {

struct DateCase {
    int year, month, day, hour, minute, second, ms;
    TDateTime value;  // expected encoding, NAN when only the round trip matters
    int dayOfWeek;    // 1 = Sunday
};

TEST(DateTime, EncodesAndDecodesKnownDates) {
    const double kHalfDay = 0.5;
    // A worked count: 1899-12-30 is day 0, so 1900-01-01 is day 2. 1900-03-01 is day 61, which is
    // 2 + 31 days of January + 28 of February. 1 Jan of year 1 lies at -693593.
    const DateCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0, 7},
        {1899, 12, 30, 12, 0, 0, 0, kHalfDay, 7},
        {1900, 1, 1, 0, 0, 0, 0, 2.0, 2},
        {1900, 3, 1, 0, 0, 0, 0, 61.0, 5},  // 1900 is not a leap year
        {2000, 1, 1, 0, 0, 0, 0, 36526.0, 7},
        {2000, 2, 29, 0, 0, 0, 0, 36585.0, 3},
        {2017, 6, 2, 16, 23, 34, 0, NAN, 6},
        {2001, 9, 24, 17, 10, 0, 0, NAN, 2},
        {1, 1, 1, 0, 0, 0, 0, -693593.0, 2},
        {9999, 12, 31, 23, 59, 59, 999, NAN, 6},
        {1899, 12, 29, 6, 0, 0, 0, -1.25, 6},  // before day 0: the fraction counts back
        {1850, 7, 15, 18, 30, 0, 0, NAN, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << '-' << c.month << '-' << c.day << ' '
                                          << c.hour << ':' << c.minute);
        // Starting at -99 means a successful call that failed to write t would show up in the
        // checks below.
        TDateTime t = -99;
        ASSERT_TRUE(TryEncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms, t));
        EXPECT_EQ(t, EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms));
        if (!std::isnan(c.value)) {
            EXPECT_DOUBLE_EQ(t, c.value);
        }
        const DateTimeParts p = DecodeDateTime(t);
        EXPECT_EQ(p.year, c.year);
        EXPECT_EQ(p.month, c.month);
        EXPECT_EQ(p.day, c.day);
        EXPECT_EQ(p.hour, c.hour);
        EXPECT_EQ(p.minute, c.minute);
        EXPECT_EQ(p.second, c.second);
        EXPECT_EQ(p.millisecond, c.ms);
        EXPECT_EQ(p.dayOfWeek, c.dayOfWeek);
    }
}

TEST(DateTime, RejectsInvalidParts) {
    struct Case {
        int year, month, day, hour, minute, second, ms;
    };
    // The cases cover a day past its month's end, February 29 in the non-leap 1900, months 0 and
    // 13, years 0 and 10000, and each time field at its first invalid value, plus negatives.
    const Case cases[] = {
        {2017, 2, 30, 12, 0, 0, 0},  {1900, 2, 29, 0, 0, 0, 0}, {2017, 13, 1, 0, 0, 0, 0},
        {2017, 0, 1, 0, 0, 0, 0},    {2017, 4, 31, 0, 0, 0, 0}, {2017, 1, 0, 0, 0, 0, 0},
        {0, 1, 1, 0, 0, 0, 0},       {10000, 1, 1, 0, 0, 0, 0}, {2017, 1, 1, 24, 0, 0, 0},
        {2017, 1, 1, 0, 60, 0, 0},   {2017, 1, 1, 0, 0, 60, 0}, {2017, 1, 1, 0, 0, 0, 1000},
        {2017, 1, 1, -1, 0, 0, 0},   {2017, 1, 1, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << '-' << c.month << '-' << c.day << ' '
                                          << c.hour << ':' << c.minute << ':' << c.second << '.'
                                          << c.ms);
        // The preset value is compared after the failed call to prove the output parameter was not
        // written.
        TDateTime t = 123.0;
        EXPECT_FALSE(TryEncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms, t));
        EXPECT_EQ(t, 123.0);  // untouched
        EXPECT_THROW(EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms),
                     std::invalid_argument);
    }
    EXPECT_THROW(EncodeDate(2017, 2, 29), std::invalid_argument);
    EXPECT_THROW(EncodeTime(24, 0, 0), std::invalid_argument);
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2016));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2017));
    EXPECT_EQ(DaysInMonth(2016, 2), 29);
    EXPECT_EQ(DaysInMonth(2017, 2), 28);
    EXPECT_EQ(DaysInMonth(2017, 4), 30);
    EXPECT_EQ(DaysInMonth(2017, 12), 31);
    EXPECT_EQ(DaysInMonth(2017, 13), 0);
}

TEST(DateTime, DecodeRoundsToTheNearestMillisecond) {
    const TDateTime day = EncodeDate(2017, 6, 2);
    const double ms = 1.0 / kMSecsPerDay;
    // Being 0.4 ms short of midnight rounds up to 00:00:00.000 of the next day, so rounding
    // carries into the date. By contrast, 1000.4 ms rounds down to 1 s and 1000.6 ms rounds up to
    // 1 ms past it.
    DateTimeParts p = DecodeDateTime(day + (kMSecsPerDay - 0.4) * ms);  // 23:59:59.9996
    EXPECT_EQ(p.day, 3);
    EXPECT_EQ(p.hour, 0);
    EXPECT_EQ(p.millisecond, 0);
    p = DecodeDateTime(day + 1000.4 * ms);
    EXPECT_EQ(p.day, 2);
    EXPECT_EQ(p.second, 1);
    EXPECT_EQ(p.millisecond, 0);
    p = DecodeDateTime(day + 1000.6 * ms);
    EXPECT_EQ(p.millisecond, 1);
}

TEST(DateTime, DecodeOfValuesWithoutADateGivesZeros) {
    // These are NaN, the infinities, huge magnitudes and day counts outside years 1 to 9999. For
    // example, -693595 is two days before the -693593 of 1 January year 1.
    for (double t : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e300, -1e300, -693595.0, 2958467.0}) {
        SCOPED_TRACE(t);
        const DateTimeParts p = DecodeDateTime(t);
        EXPECT_EQ(p.year, 0);
        EXPECT_EQ(p.month, 0);
        EXPECT_EQ(p.day, 0);
        EXPECT_EQ(p.dayOfWeek, 0);
    }
}

TEST(DateTime, DateOfAndTimeOfSplitTheValue) {
    const TDateTime t = EncodeDateTime(2017, 6, 2, 18, 0, 0);
    EXPECT_EQ(DateOf(t), EncodeDate(2017, 6, 2));
    // 18:00 is three quarters of a day, hence 0.75.
    EXPECT_DOUBLE_EQ(TimeOf(t), 0.75);
    // For negative values DateOf cuts toward zero (-1.25 gives -1.0) and TimeOf keeps the sign
    // (-0.25).
    EXPECT_EQ(DateOf(-1.25), -1.0);
    EXPECT_DOUBLE_EQ(TimeOf(-1.25), -0.25);
}

TEST(Clock, ScopedClockFixesAdvancesAndRestores) {
    const TDateTime start = EncodeDateTime(2017, 6, 2, 16, 23, 34);
    {
        // A fixed clock stands still until moved. Advance counts seconds, so +90 turns 16:23:34
        // into 16:25:04 and -30 then gives 16:24:34.
        ScopedClock clock(start);
        EXPECT_EQ(Now(), start);
        EXPECT_EQ(Now(), start);  // stands still
        clock.Advance(90);
        DateTimeParts p = DecodeDateTime(Now());
        EXPECT_EQ(p.minute, 25);
        EXPECT_EQ(p.second, 4);
        clock.Advance(-30);
        EXPECT_EQ(DecodeDateTime(Now()).second, 34);
        {
            // A nested clock overrides the outer one only while it lives, and the outer clock's
            // own value returns afterwards.
            ScopedClock inner(100.0);
            EXPECT_EQ(Now(), 100.0);
        }
        EXPECT_EQ(DecodeDateTime(Now()).minute, 24);  // the outer clock is back
        clock.Set(start);
        EXPECT_EQ(Now(), start);
    }
    EXPECT_NE(Now(), start);  // the system clock again
}

TEST(Clock, FunctionClocks) {
    int calls = 0;
    {
        // A function clock calls its function on each Now(). The third call returns 13, and
        // Advance's one day of seconds turns it into 14. Set then replaces the function, so the
        // count stays at 3.
        ScopedClock clock([&calls] { return 10.0 + ++calls; });
        EXPECT_EQ(Now(), 11.0);
        EXPECT_EQ(Now(), 12.0);
        clock.Advance(kSecondsPerDay);  // shifts the function's answers by a day
        EXPECT_EQ(Now(), 14.0);
        clock.Set(5.0);  // from now on a fixed value
        EXPECT_EQ(Now(), 5.0);
        EXPECT_EQ(calls, 3);
    }
    // SetClock installs a clock with no scope. An empty function brings back a real clock, checked
    // here as lying past 2020.
    SetClock([] { return 42.0; });
    EXPECT_EQ(Now(), 42.0);
    SetClock({});
    EXPECT_NE(Now(), 42.0);
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

}  // namespace
}  // namespace vx
