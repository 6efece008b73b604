// Run-time formatting with the rules of the Delphi run-time the plug-in's
// formats are written for (message texts, cache keys, panel templates, log
// file names):
//
//   Format("%-8s -> %s", {a, b})        printf-like, with %1:s index specifiers
//   FormatDateTime("DD.MM.YYYY", t)     date-time patterns, quoted literals
//   FormatFloat("0.00", x)              picture formats, ties away from zero
//
// The settings are fixed, not taken from the machine: decimal separator ".",
// thousand separator " ", date separator ".", time separator ":", Russian
// month and day names (CP1251), currency "р." written after the amount.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/datetime.h"

namespace vx {

// A format that is malformed, or whose arguments are missing or of the
// wrong kind for their conversion.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of Format: an integer, a floating-point number, a text, a
// character or a pointer. Texts are held by reference: an argument list
// lives only for the call it is written in.
class FormatArg {
public:
    enum class Kind { Integer, Float, Text, Char, Pointer };

    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T v)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Integer), int_(static_cast<std::int64_t>(v)),
          is32_(std::is_signed_v<T> && sizeof(T) <= 4),
          unsigned64_(std::is_unsigned_v<T> && sizeof(T) > 4) {}
    FormatArg(bool) = delete;
    FormatArg(char c) : kind_(Kind::Char), char_(c) {}
    FormatArg(double v) : kind_(Kind::Float), float_(v) {}
    FormatArg(float v) : kind_(Kind::Float), float_(v) {}
    FormatArg(long double v) : kind_(Kind::Float), float_(static_cast<double>(v)) {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? std::string_view(s) : std::string_view()) {}
    FormatArg(const void* p) : kind_(Kind::Pointer), pointer_(p) {}

    Kind kind() const { return kind_; }
    std::int64_t integer() const { return int_; }
    bool is32() const { return is32_; }  // a signed value of at most 32 bits
    bool isUnsigned64() const { return unsigned64_; }
    double floating() const { return float_; }
    std::string_view text() const { return text_; }
    char character() const { return char_; }
    const void* pointer() const { return pointer_; }

private:
    Kind kind_;
    std::int64_t int_ = 0;
    bool is32_ = false;
    bool unsigned64_ = false;
    double float_ = 0;
    std::string_view text_;
    char char_ = 0;
    const void* pointer_ = nullptr;
};

// "%" [index ":"] ["-"] [width] ["." precision] type, where index, width and
// precision may be "*" (taken from the next argument) and type is one of
// d u x e f g n m p s (either case); "%%" is a percent sign.
//   d u x   integers; precision = minimum digits (zero-padded); x gives
//           upper-case digits, two's complement of 32 bits for a 32-bit value
//   e f g n m  floating-point numbers; e and g take precision as significant
//           digits (default 15), f n m as decimals (default 2); n and m
//           group thousands, m adds the currency
//   s       a text or a character; precision = maximum characters
//   p       a pointer, upper-case hex
// Throws FormatError on a malformed format, a missing argument or an argument
// of the wrong kind. Arguments left over are ignored.
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);
std::string Format(std::string_view fmt, std::span<const FormatArg> args);

// Date-time patterns (letters in either case):
//   d dd          day without / with a leading zero
//   ddd dddd      short / long day name;  ddddd dddddd  short / long date
//   m mm          month (minutes right after an h or hh);  mmm mmmm  month names
//   yy yyyy       two-digit / four-digit year
//   h hh  n nn  s ss  z zzz   hour, minute, second, millisecond
//   t tt          short / long time;  c  date, and the long time unless midnight
//   am/pm a/p     12-hour clock with that marker;  ampm  the locale's (empty)
//   /  :          the date and time separators ("." and ":")
//   "..." '...'   copied without the quotes; any other character is copied
// An empty pattern means "c". Never throws.
std::string FormatDateTime(std::string_view fmt, TDateTime t);

// Picture formats: 0 (digit), # (digit if significant), . (decimal point),
// , (group thousands), E+ E- e+ e- followed by up to four 0 (scientific),
// "..." '...' literals, other characters copied. Up to three sections
// "positive;negative;zero"; an empty or missing section falls back to the
// first, which then gets a minus sign for negative values. A value that
// rounds to zero uses the zero section. Ties round away from zero. An empty
// format gives the shortest general form with 15 significant digits.
// Never throws.
std::string FormatFloat(std::string_view fmt, double v);

}  // namespace vx
