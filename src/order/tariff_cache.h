// The order blank's cache of tariff answers (TariffCache): lines name=value,
// the name built from a question, the value its answer. Repeated questions
// with the same data within one minute are answered from the cache without
// a tariff request.
//
// Names (every "=" in a built name becomes "|", so that the name stays one
// name of a Name=Value line):
//   cost          "1_" + Format("%s%s%32s%s%-s%s", T, D, N, H, S, P)
//   tariff index  "2_" + Format("%s%32s%s%-s%s",   T, N, H, S, P)
//   max duration  "3_" + Format("%s%32s%s%-s%32s%s", T, NB, H, S, NA, H)
// where T is the pricing time cut to its minute plus one second, written
// "YYYYMMDDHHNNSS"; D the duration as 8 upper-case hexadecimal digits (two's
// complement); H the channel, always -1 ("FFFFFFFF"); N, NB, NA the numbers
// trimmed and right-aligned in 32 characters (longer ones are not cut); S the
// services text trimmed; P "1" for party A and "0" for party B.
//
// Values: a cost is "%s,%d" (currency units with five decimals, error code);
// a duration or index is "%d,%d" (answer, error code).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/datetime.h"

namespace vx {

class StringList;

namespace tariff_cache {

// The time every question of one minute is priced at: the whole minute
// (truncated, not rounded) plus one second.
TDateTime CutToMinute(TDateTime t);

std::string CostName(int32_t duration, std::string_view number, TDateTime time,
                     std::string_view services, bool isPartyA);
std::string TariffIndexName(std::string_view number, TDateTime time, int32_t partyCode);
std::string MaxDurationName(std::string_view numberB, TDateTime time, std::string_view services,
                            std::string_view numberA);

std::string CostValue(int64_t cost, int32_t errorCode);
std::string NumberValue(int32_t answer, int32_t errorCode);

// A cached answer: the text before the first "," and the error code after
// it (0 when that is not a number).
struct tEntry {
    std::string Answer;
    int32_t ErrorCode = 0;
};
// The entry of `name`, or none when the cache holds no line of that name.
std::optional<tEntry> Find(const StringList& cache, std::string_view name);

// A cached cost: money, no price (-1 unit) when it is not a number.
int64_t CostOf(const tEntry& entry);
// A cached duration or index: 0 when it is not a number.
int32_t NumberOf(const tEntry& entry);

}  // namespace tariff_cache
}  // namespace vx
