// Small conversions shared by the blank kinds, the history and the tariff
// layer. They fix the formats of saved blank texts and of records exchanged
// with the host: the 14-digit date-time stamp, number and money texts, comma
// list differences, packed service ids and service error codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace vx {

// "YYYYMMDDHHNNSS": the date-time 0 gives "18991230000000".
std::string DateTimeToStamp(TDateTime t);
// The text trimmed; characters 1-4 year, 5-6 month, 7-8 day, 9-10 hour,
// 11-12 minute, 13-14 second, each trimmed and read as a decimal number;
// anything after the 14th character is ignored. A text too short, a part that
// is not a number or parts that make no valid date and time give `def`.
TDateTime StampToDateTime(std::string_view text, TDateTime def);

// Fixed point with exactly five decimals and "." (12.5 gives "12.50000").
std::string FloatToText(double x);
// The trimmed text must be entirely a decimal number: optional sign, digits
// with an optional "." and fraction, optional exponent. Otherwise `def`.
double TextToFloat(std::string_view text, double def);

// Money counts 1/10000 of a currency unit. Written with five decimals and
// "."; read as the number times 10000 rounded to the nearest, halves to even,
// exactly as the decimal text says. A text that is no number, or a value out
// of range, gives `def`.
std::string MoneyToText(std::int64_t tenThousandths);
std::int64_t TextToMoney(std::string_view text, std::int64_t def);

// The sum of two amounts of money, held at the limits of the integer rather
// than wrapping (amounts answered by the host are outside input).
std::int64_t MoneySum(std::int64_t a, std::int64_t b);

// Money as the operator is shown it, the one rule for every place that shows
// an amount: currency units with exactly two decimals and ".", rounded from
// the integer, halves away from zero (10050 gives "1.01", 1250 "0.13",
// -1250 "-0.13"); an amount that rounds to zero has no minus sign.
std::string MoneyToShownText(std::int64_t tenThousandths);

// The items of `a` that are left after taking away, one for one, the items of
// `b` (letter case ignored), as comma text: "1,2,2,3" minus "2,4" is "1,2,3".
std::string CommaListDifference(std::string_view a, std::string_view b);

// A service id: the object id in the low 32 bits, bits 0-3 of the base index
// in the high 32 bits. Look-ups without an object use kNoObjectId; a base
// index of 15 unpacks as -1.
inline constexpr std::int32_t kNoObjectId = -1;
std::int64_t PackServiceId(std::int32_t objectId, std::int32_t baseIndex);
struct ServiceId {
    std::int32_t objectId = 0;
    std::int32_t baseIndex = 0;
};
ServiceId UnpackServiceId(std::int64_t id);

// A service error code: the number in the low 24 bits, the class in the high
// byte (kept in place, the low 24 bits cleared).
struct ServiceCode {
    std::int32_t number = 0;
    std::int32_t errorClass = 0;
};
ServiceCode SplitServiceCode(std::int32_t code);

}  // namespace vx
