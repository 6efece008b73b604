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

// "125.00": two decimals, halves rounded away from zero.
std::string MoneyText(Money m);

// "12.5", "-3", "0.0001": up to four decimals, "." as separator; nothing else.
std::optional<Money> ParseMoney(std::string_view text);

}  // namespace hostsim
