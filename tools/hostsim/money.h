// Money as the host and the plug-in exchange it: a signed 64-bit count of
// 1/10000 of the currency unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hostsim {

using Money = int64_t;

inline constexpr Money kMoneyUnit = 10000;

// The largest amount a data file may give (a price, a rate per minute, a
// balance): one million units (10^10). What the tariff makes of them stays
// inside Money (about 9.2 * 10^18): a sum of 10^8 such amounts is 10^18,
// and a talk of the longest time the protocol can report (2^31 seconds) at
// the rates of two destinations costs less than 10^18.
inline constexpr Money kMaxDataAmount = 1000000 * kMoneyUnit;

// "125.00": two decimals, halves rounded away from zero.
std::string MoneyText(Money m);

// "12.5", "-3", "0.0001": up to four decimals, "." as separator; nothing else.
std::optional<Money> ParseMoney(std::string_view text);

}  // namespace hostsim
