/*
 * Converts Money to and from decimal text: MoneyText rounds the count of 1/10000 units to cents
 * for printing, and ParseMoney reads a plain decimal with at most four decimals into that count,
 * refusing anything else.
 */
#include "money.h"

#include <cstdio>

namespace hostsim {

std::string MoneyText(Money m) {
    bool negative = m < 0;
    // The magnitude is taken unsigned so the most negative Money has one too; 0 - x wraps to the
    // absolute value.
    uint64_t v = negative ? 0 - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
    // Rounding half up on the magnitude rounds away from zero: 1234550 (123.455) gives (1234550 +
    // 50) / 100 = 12346, printed "123.46"; -49 rounds to 0 and prints "0.00" with no sign.
    uint64_t cents = (v + 50) / 100;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", negative && cents != 0 ? "-" : "",
                  static_cast<unsigned long long>(cents / 100), static_cast<unsigned long long>(cents % 100));
    return buf;
}

std::optional<Money> ParseMoney(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint64_t units = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        units = units * 10 + static_cast<uint64_t>(text[i] - '0');
        // The bound keeps units * kMoneyUnit plus a fraction below 10000 under the int64 maximum,
        // about 9.22 * 10^18.
        if (units > 900000000000000ULL) return std::nullopt;
    }
    uint64_t fraction = 0;
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
            // A fifth decimal is refused rather than rounded.
            if (decimals == 4) return std::nullopt;
            fraction = fraction * 10 + static_cast<uint64_t>(text[i] - '0');
        }
    }
    // Rejects trailing text and input with no digits: "", "-" and "." fail, while "5." and ".5"
    // parse.
    if (i != text.size() || digits + decimals == 0) return std::nullopt;
    // Scales to four decimals: "12.5" gives fraction 5 -> 5000 and a total of 12 * 10000 + 5000 =
    // 125000.
    for (int d = decimals; d < 4; ++d) fraction *= 10;
    auto v = static_cast<Money>(units * kMoneyUnit + fraction);
    return negative ? -v : v;
}

}  // namespace hostsim
