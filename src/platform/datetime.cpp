/*
 * Date-times are days since 30 December 1899 held in a double, with the fraction as the time of
 * day. For a negative value the fraction counts forward from the day named by its integer part, so
 * -1.25 is 29 December 1899 06:00. Now() reads the system clock unless SetClock or a ScopedClock
 * has installed a replacement, which is shared process-wide behind one mutex and an atomic flag.
 */
#include "platform/datetime.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace vx {

namespace {

// Day numbers count from 1 January 0001 (day 1); day 0 of a date-time is
// 30 December 1899.
constexpr std::int64_t kDateDelta = 693594;
constexpr std::int64_t kLastDay = 3652059;  // 31 December 9999

std::int64_t DayNumber(int year, int month, int day) {
    std::int64_t days = day;
    for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
    const std::int64_t y = year - 1;
    // Adds the days of the earlier months to the days, including leap days, of all earlier years.
    // For 30 December 1899 this is 364 + 1898 * 365 + 474 - 18 + 4 = 693594, which is kDateDelta.
    return days + y * 365 + y / 4 - y / 100 + y / 400;
}

void DecodeDayNumber(std::int64_t dayNumber, DateTimeParts& parts) {
    constexpr std::int64_t d1 = 365, d4 = d1 * 4 + 1, d100 = d4 * 25 - 1, d400 = d100 * 4 + 1;
    std::int64_t t = dayNumber - 1;
    std::int64_t year = 1 + t / d400 * 400;
    t %= d400;
    std::int64_t i = t / d100;
    t %= d100;
    // t / d100 reaches 4 only on the last day of a 400-year cycle, the leap day that ends its
    // fourth century; that day is put back as day 36524 of the fourth century.
    if (i == 4) {
        --i;
        t += d100;
    }
    year += i * 100;
    year += t / d4 * 4;
    t %= d4;
    i = t / d1;
    t %= d1;
    // In the same way, t / d1 reaches 4 only on 31 December of a leap year, the 366th day of a
    // 4-year cycle.
    if (i == 4) {
        --i;
        t += d1;
    }
    year += i;
    parts.year = static_cast<int>(year);
    int month = 1;
    while (t >= DaysInMonth(parts.year, month)) {
        t -= DaysInMonth(parts.year, month);
        ++month;
    }
    parts.month = month;
    parts.day = static_cast<int>(t) + 1;
    // 1 stands for Sunday and 7 for Saturday: day 693594, 30 December 1899, gives 693594 % 7 + 1 =
    // 7.
    parts.dayOfWeek = static_cast<int>(dayNumber % 7) + 1;
}

std::mutex& ClockMutex() {
    static std::mutex m;
    return m;
}

std::function<TDateTime()>& InstalledClock() {
    static std::function<TDateTime()> clock;
    return clock;
}

// Whether a clock is installed: without one, Now() reads the system clock
// and takes no lock.
std::atomic<bool> gClockInstalled{false};

std::function<TDateTime()> ExchangeClock(std::function<TDateTime()> clock) {
    std::lock_guard<std::mutex> lock(ClockMutex());
    // Installing an empty function clears the flag, so Now() goes back to the lock-free path.
    gClockInstalled.store(static_cast<bool>(clock), std::memory_order_release);
    return std::exchange(InstalledClock(), std::move(clock));
}

// The date-time in whole milliseconds, rounded to the nearest as the
// product in the wider type is. The double product is within 1/64 of a millisecond of
// the exact one across the years 1..9999; only a product within 1/16 of a
// half is worked out again in the wider type.
std::int64_t Milliseconds(TDateTime t) {
    const double ms = t * static_cast<double>(kMSecsPerDay);
    const double rounded = std::nearbyint(ms);
    // Only a product near a half, where double rounding could go the other way, is worked out
    // again. A product 0.4 ms away from the nearest whole takes the fast path.
    if (std::fabs(std::fabs(ms - rounded) - 0.5) > 1.0 / 16)
        return static_cast<std::int64_t>(rounded);
    return static_cast<std::int64_t>(
        std::nearbyint(static_cast<long double>(t) * static_cast<long double>(kMSecsPerDay)));
}

}  // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    out = static_cast<TDateTime>(DayNumber(year, month, day) - kDateDelta);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return false;
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    out = static_cast<double>(ms) / static_cast<double>(kMSecsPerDay);
    return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& out) {
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(year, month, day, date) ||
        !TryEncodeTime(hour, minute, second, millisecond, time))
        return false;
    // For a date before day 0 the time is subtracted, which keeps the fraction as time forward
    // from that day: -1 and 06:00 give -1.25.
    out = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime t = 0;
    if (!TryEncodeDate(year, month, day, t)) throw std::invalid_argument("invalid date");
    return t;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    TDateTime t = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, t))
        throw std::invalid_argument("invalid time");
    return t;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
    TDateTime t = 0;
    if (!TryEncodeDateTime(year, month, day, hour, minute, second, millisecond, t))
        throw std::invalid_argument("invalid date or time");
    return t;
}

DateTimeParts DecodeDateTime(TDateTime t) {
    DateTimeParts parts;
    // Far outside the years 1..9999 (or not a number): nothing to decode.
    if (!(t > -double(kDateDelta) - 2 && t < double(kLastDay - kDateDelta) + 2)) return parts;
    const std::int64_t ms = Milliseconds(t);
    // Splitting the magnitude keeps the fraction as time forward from the day. For -1.25 this
    // gives 1 whole day and 06:00, then day number -1 + 693594 = 693593, which is 29 December
    // 1899.
    const std::int64_t magnitude = ms < 0 ? -ms : ms;
    const std::int64_t days = magnitude / kMSecsPerDay;
    std::int64_t time = magnitude % kMSecsPerDay;
    const std::int64_t dayNumber = (ms < 0 ? -days : days) + kDateDelta;
    // A day number outside 1..kLastDay leaves the date parts as constructed, but the time parts
    // are still filled.
    if (dayNumber >= 1 && dayNumber <= kLastDay) DecodeDayNumber(dayNumber, parts);
    parts.millisecond = static_cast<int>(time % 1000);
    time /= 1000;
    parts.second = static_cast<int>(time % 60);
    time /= 60;
    parts.minute = static_cast<int>(time % 60);
    parts.hour = static_cast<int>(time / 60);
    return parts;
}

TDateTime DateOf(TDateTime t) {
    return std::trunc(t);
}

TDateTime TimeOf(TDateTime t) {
    return t - std::trunc(t);
}

TDateTime IncSecond(TDateTime t, double seconds) {
    // Converts to seconds counted forward on one line, adds the seconds, and converts back with
    // the negative-date rule. For -1.25 plus 0 seconds the line value is -64800, which splits into
    // day -1 and rest 0.25 and goes back to -1.25.
    double linear = DateOf(t) * kSecondsPerDay + std::fabs(TimeOf(t)) * kSecondsPerDay + seconds;
    double days = std::floor(linear / kSecondsPerDay);
    double rest = (linear - days * kSecondsPerDay) / kSecondsPerDay;
    return days >= 0 ? days + rest : days - rest;
}

TDateTime Now() {
    if (!gClockInstalled.load(std::memory_order_acquire)) return SystemNow();
    std::function<TDateTime()> clock;
    {
        std::lock_guard<std::mutex> lock(ClockMutex());
        // The function is copied under the lock and called only after the lock is released. This
        // way a clock that itself calls Now() or SetClock cannot deadlock on the non-recursive
        // mutex.
        clock = InstalledClock();
    }
    return clock ? clock() : SystemNow();
}

void SetClock(std::function<TDateTime()> clock) {
    ExchangeClock(std::move(clock));
}

struct ScopedClock::State {
    std::mutex mutex;
    std::function<TDateTime()> function;
    TDateTime value = 0;  // the fixed value, or the shift of the function's answers

    TDateTime Read() {
        std::function<TDateTime()> f;
        TDateTime v = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            f = function;
            v = value;
        }
        return f ? f() + v : v;
    }
};

ScopedClock::ScopedClock(TDateTime fixed) : state_(std::make_shared<State>()) {
    state_->value = fixed;
    // The installed lambda shares state_, so a copy taken by a concurrent Now() keeps State alive
    // after this object is gone.
    previous_ = ExchangeClock([s = state_] { return s->Read(); });
}

ScopedClock::ScopedClock(std::function<TDateTime()> clock) : state_(std::make_shared<State>()) {
    state_->function = std::move(clock);
    previous_ = ExchangeClock([s = state_] { return s->Read(); });
}

ScopedClock::~ScopedClock() {
    // Restores the clock found at construction, so nested ScopedClocks restore correctly only when
    // they end in reverse order of creation.
    ExchangeClock(std::move(previous_));
}

void ScopedClock::Set(TDateTime t) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Dropping the function fixes the clock at t, even for one built from a function.
    state_->function = nullptr;
    state_->value = t;
}

void ScopedClock::Advance(double seconds) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // For a fixed clock this moves the time; for a function it shifts every answer. For example,
    // Advance(90) adds 90 / 86400 of a day.
    state_->value += seconds / kSecondsPerDay;
}

}  // namespace vx
