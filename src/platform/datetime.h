// Date-time values as the host and the saved blanks carry them: a double
// counting days since 30 December 1899, the fraction being the local time of
// day. For values below zero the whole part is the day and the fraction's
// absolute value the time (-1.25 is 29 December 1899, 06:00).
//
// "Now" comes from one clock for the whole plug-in; tests replace it with
// SetClock or, better, a ScopedClock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace vx {

using TDateTime = double;

inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr std::int64_t kMSecsPerDay = 86400000;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

// Each Try* returns false (leaving `out` alone) when the parts do not form a
// valid date or time: years 1..9999, hours 0..23, minutes and seconds 0..59,
// milliseconds 0..999. The throwing forms raise std::invalid_argument.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond = 0);

struct DateTimeParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 0;  // 1 = Sunday ... 7 = Saturday
};

// Rounds to the nearest millisecond first, so 23:59:59.9999 is the next day at
// midnight. A value outside the years 1..9999 (or not a number) decodes to a
// date of all zeros with its time of day.
DateTimeParts DecodeDateTime(TDateTime t);

// DateOf(t) + TimeOf(t) == t: the whole days and the fraction (which is
// negative, like the value, before 30 December 1899).
TDateTime DateOf(TDateTime t);
TDateTime TimeOf(TDateTime t);
// t moved by a number of seconds. Before 30 December 1899 the day count is
// negative while the time of day still counts forwards, so plain addition
// would move the time the wrong way there.
TDateTime IncSecond(TDateTime t, double seconds);

// The current local date-time, with milliseconds, from the installed clock.
TDateTime Now();

// The operating system's local date-time, whatever clock is installed.
TDateTime SystemNow();

// Installs a clock for Now(); an empty function restores the system clock.
void SetClock(std::function<TDateTime()> clock);

// Installs a clock for its lifetime and restores the previous one after.
// Holds a fixed value (Set, Advance) or asks a function; Advance on a function
// clock shifts what the function answers.
class ScopedClock {
public:
    explicit ScopedClock(TDateTime fixed);
    explicit ScopedClock(std::function<TDateTime()> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    void Set(TDateTime t);         // the clock now stands still at t
    void Advance(double seconds);  // moves the clock on (back when negative)

private:
    struct State;
    std::shared_ptr<State> state_;
    std::function<TDateTime()> previous_;
};

}  // namespace vx
