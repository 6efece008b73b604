/*
 * Implements the conversions declared in the header with hand-written parsing over std::from_chars
 * instead of locale-dependent reading. ParseDecimal splits a decimal text into sign, whole digits,
 * fraction digits and a capped exponent. TextToFloat uses that split to reject text from_chars
 * would accept and to choose between zero and failure when the value is out of double range.
 * TextToMoney rebuilds the amount digit by digit from the same split. Money stays in integer
 * ten-thousandths throughout, and CommaListDifference counts the second list's items in a small
 * hash table before walking the first.
 */
#include "blank/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/string_list.h"

namespace vx {

namespace {

std::string_view Trim(std::string_view s) {
    // Every byte up to and including space counts as blank, so tab, CR and LF are trimmed too; the
    // unsigned cast keeps bytes above 127.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number: [sign] digits ["." [digits]] | [sign] "." digits, then
// an optional exponent "e"/"E" [sign] digits.
struct DecimalText {
    bool negative = false;
    std::string_view whole;     // digits before the point
    std::string_view fraction;  // digits after it
    long long exponent = 0;     // capped far beyond any double's range
};

// Succeeds only when the whole text is consumed: "-.5e3" gives negative, empty whole, fraction "5"
// and exponent 3. "." fails for lack of a digit, and "5e" fails because the exponent needs a
// digit.
bool ParseDecimal(std::string_view s, DecimalText& out) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) out.negative = s[i++] == '-';
    std::size_t start = i;
    while (i < n && IsDigit(s[i])) ++i;
    out.whole = s.substr(start, i - start);
    if (i < n && s[i] == '.') {
        start = ++i;
        while (i < n && IsDigit(s[i])) ++i;
        out.fraction = s.substr(start, i - start);
    }
    if (out.whole.empty() && out.fraction.empty()) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        if (i >= n || !IsDigit(s[i])) return false;
        long long e = 0;
        // The exponent saturates at 100000, so a long run of exponent digits cannot overflow the
        // counter.
        for (; i < n && IsDigit(s[i]); ++i) e = std::min(e * 10 + (s[i] - '0'), 100000LL);
        out.exponent = negative ? -e : e;
    }
    return i == n;
}

// A trimmed part of a stamp: an optional sign and decimal digits.
bool ReadStampPart(std::string_view part, int& value) {
    // Each slice is trimmed and may carry a sign, so " 7" and "+7" both read 7. A lone sign or any
    // non-digit fails, and from_chars confirms the value fits in int.
    part = Trim(part);
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    if (part.empty() || (part.size() == 1 && part.front() == '-')) return false;
    for (std::size_t i = part.front() == '-' ? 1 : 0; i < part.size(); ++i)
        if (!IsDigit(part[i])) return false;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    return ec == std::errc() && end == part.data() + part.size();
}

}  // namespace

std::string DateTimeToStamp(TDateTime t) {
    return FormatDateTime("yyyymmddhhnnss", t);
}

TDateTime StampToDateTime(std::string_view text, TDateTime def) {
    text = Trim(text);
    constexpr std::size_t kStampLength = 14;
    // Anything shorter cannot hold all six fixed slices, so the substr calls below never start
    // past the end.
    if (text.size() < kStampLength) return def;
    static constexpr std::size_t kStart[6] = {0, 4, 6, 8, 10, 12};
    static constexpr std::size_t kLength[6] = {4, 2, 2, 2, 2, 2};
    int part[6] = {};
    for (int i = 0; i < 6; ++i)
        if (!ReadStampPart(text.substr(kStart[i], kLength[i]), part[i])) return def;
    TDateTime t = 0;
    // TryEncodeDateTime refuses impossible parts such as month 13, which then gives def;
    // milliseconds are always 0.
    return TryEncodeDateTime(part[0], part[1], part[2], part[3], part[4], part[5], 0, t) ? t : def;
}

std::string FloatToText(double x) {
    return Format("%.5f", {x});
}

double TextToFloat(std::string_view text, double def) {
    text = Trim(text);
    DecimalText d;
    // The grammar check comes first because from_chars alone would also accept spellings such as
    // "inf" and "nan".
    if (!ParseDecimal(text, d)) return def;
    // from_chars does not take a leading '+', so it is stripped after validation; a '-' stays for
    // from_chars to read.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size()) return def;
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is no number.
        std::size_t lead = d.whole.find_first_not_of('0');
        // This is the decimal position of the first significant digit. For "1e-400", whole "1" and
        // lead 0 give -400 + 1 = -399, which is negative, so the result is zero. "1e400" gives
        // 401, so def. "0.5e-400" has no significant whole digit and gives -400 - 1 = -401.
        long long magnitude = d.exponent + (lead == std::string_view::npos
                                                ? -static_cast<long long>(d.fraction.size())
                                                : static_cast<long long>(d.whole.size() - lead));
        return magnitude < 0 ? (d.negative ? -0.0 : 0.0) : def;
    }
    return ec == std::errc() ? value : def;
}

std::string MoneyToText(std::int64_t tenThousandths) {
    const bool negative = tenThousandths < 0;
    // Negating in unsigned arithmetic handles INT64_MIN, whose magnitude 2^63 a signed negation
    // could not hold.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    std::string fraction = std::to_string(magnitude % 10000);
    // Pads the remainder to four digits, and the trailing "0" makes the fifth decimal: 123405
    // gives "12.34050".
    fraction.insert(0, 4 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction + "0";
}

std::int64_t MoneySum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow needs both operands to share a sign, so the sign of b tells which limit was
    // crossed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::string MoneyToShownText(std::int64_t tenThousandths) {
    constexpr std::uint64_t kPerCent = 100;
    const bool negative = tenThousandths < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    // Rounds the dropped hundredths of a cent against 50: 10050 gives 100 remainder 50, so 101
    // cents; 10049 gives 100.
    const std::uint64_t cents = magnitude / kPerCent + (magnitude % kPerCent >= kPerCent / 2 ? 1 : 0);
    std::string fraction = std::to_string(cents % 100);
    fraction.insert(0, 2 - fraction.size(), '0');
    // The sign test uses the rounded cents, so -49 shows as "0.00".
    return (negative && cents != 0 ? "-" : "") + std::to_string(cents / 100) + "." + fraction;
}

std::int64_t TextToMoney(std::string_view text, std::int64_t def) {
    DecimalText d;
    if (!ParseDecimal(Trim(text), d)) return def;
    // All digits as one integer m; the amount is m x 10^scale units of 1/10000.
    std::string digits;
    digits.reserve(d.whole.size() + d.fraction.size());
    digits.append(d.whole).append(d.fraction);
    const std::size_t lead = digits.find_first_not_of('0');
    // Zero in any spelling, even "-0e99999", returns 0 before any range check.
    if (lead == std::string::npos) return 0;
    digits.erase(0, lead);
    // For "12.345" the joined digits are 12345 and the fraction length is 3, so scale = 0 - 3 + 4
    // = 1, giving 123450.
    const long long scale = d.exponent - static_cast<long long>(d.fraction.size()) + 4;
    constexpr int kMaxMoneyDigits = 19;
    if (scale > 0) {
        // Nineteen digits always fit in uint64, whose maximum has twenty, so a longer result is
        // refused before any arithmetic.
        if (static_cast<long long>(digits.size()) + scale > kMaxMoneyDigits) return def;
        digits.append(static_cast<std::size_t>(scale), '0');
    }
    // Split off the digits below one unit and round them, halves to even.
    std::size_t keep = digits.size();
    if (scale < 0) {
        // When scale drops more digits than exist (size + scale < 0), nothing is kept.
        keep = static_cast<long long>(digits.size()) + scale < 0
                   ? 0
                   : digits.size() - static_cast<std::size_t>(-scale);
    }
    if (keep > static_cast<std::size_t>(kMaxMoneyDigits)) return def;
    std::uint64_t units = 0;
    for (std::size_t i = 0; i < keep; ++i) units = units * 10 + static_cast<unsigned>(digits[i] - '0');
    bool up = false;
    if (keep < digits.size()) {
        // With size + scale at 0 or more, digits[keep] is the tenths digit. For "0.00015" the
        // digits are "15", scale is -1 and units is 1; '5' with no digits after it and an odd unit
        // rounds up to 2, while "0.00025" stays 2 because 2 is even.
        const bool dropsWholeDigit = static_cast<long long>(digits.size()) + scale >= 0;
        if (!dropsWholeDigit) {
            up = false;  // below a tenth of a unit: rounds to zero
        } else {
            const char first = digits[keep];
            const bool rest = digits.find_first_not_of('0', keep + 1) != std::string::npos;
            up = first > '5' || (first == '5' && (rest || units % 2 == 1));
        }
    }
    units += up ? 1 : 0;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (d.negative ? 1 : 0);
    if (units > limit) return def;
    return d.negative ? static_cast<std::int64_t>(0 - units) : static_cast<std::int64_t>(units);
}

namespace {

// How many of each item of a comma text there are, items compared without
// regard to letter case: the upper-cased spellings one after another in one
// text, and an open-addressing table over them (at most half full).
class ItemCounts {
public:
    // Commas plus one bound the item count. The table is a power of two, at least 16 and at least
    // twice that count, so Probe's mask works and a free entry always ends the probe.
    explicit ItemCounts(std::string_view commaText) {
        std::size_t items = 1;
        for (char c : commaText) items += c == ',' ? 1 : 0;
        std::size_t size = 16;
        while (size < 2 * items) size *= 2;
        table_.resize(size);
        spellings_.reserve(commaText.size());
        CommaItems reader(commaText);
        for (std::string_view item; reader.Next(item);) {
            const uint32_t hash = TextHash(item);
            Entry& e = Probe(item, hash);
            // Only the first occurrence stores its upper-cased spelling; duplicates raise the
            // count, so "2,2" leaves one entry with count 2.
            if (e.at == kFree) {
                e.hash = hash;
                e.at = static_cast<uint32_t>(spellings_.size());
                e.length = static_cast<uint32_t>(item.size());
                for (char c : item) spellings_ += UpperChar(c);
            }
            ++e.count;
        }
    }

    // Takes one of the item away; false when there is none (left).
    bool Take(std::string_view item) {
        // An absent item returns a free entry that is not written, so Take never inserts.
        Entry& e = Probe(item, TextHash(item));
        if (e.at == kFree || e.count == 0) return false;
        --e.count;
        return true;
    }

private:
    static constexpr uint32_t kFree = 0xFFFFFFFFu;
    struct Entry {
        uint32_t hash = 0;
        uint32_t at = kFree;  // where its spelling starts; kFree: no item here
        uint32_t length = 0;
        int32_t count = 0;    // how many are left to take
    };

    bool Same(const Entry& e, std::string_view item) const {
        if (e.length != item.size()) return false;
        for (std::size_t i = 0; i < item.size(); ++i)
            if (spellings_[e.at + i] != UpperChar(item[i])) return false;
        return true;
    }

    // The item's entry, or the free entry where it would go (entries stay
    // when their count reaches 0).
    Entry& Probe(std::string_view item, uint32_t hash) {
        const std::size_t mask = table_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Entry& e = table_[i];
            if (e.at == kFree) return e;
            if (e.hash == hash && Same(e, item)) return e;
        }
    }

    std::string spellings_;
    std::vector<Entry> table_;
};

}  // namespace

// Walks a in order, so surviving items keep a's order and spelling, and each item of b cancels at
// most one item of a.
std::string CommaListDifference(std::string_view a, std::string_view b) {
    ItemCounts taken(b);
    std::vector<std::string> result;
    CommaItems fromA(a);
    for (std::string_view item; fromA.Next(item);)
        if (!taken.Take(item)) result.emplace_back(item);
    return CommaText(result);
}

std::int64_t PackServiceId(std::int32_t objectId, std::int32_t baseIndex) {
    // Four bits map -1 to 15, which unpacks back to -1, and baseIndex 18 packs as 2. The uint32
    // cast keeps a negative object id from sign-extending into the high half.
    const std::uint64_t high = static_cast<std::uint32_t>(baseIndex) & 15u;
    return static_cast<std::int64_t>((high << 32) | static_cast<std::uint32_t>(objectId));
}

ServiceId UnpackServiceId(std::int64_t id) {
    const auto bits = static_cast<std::uint64_t>(id);
    ServiceId r;
    r.objectId = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    const auto base = static_cast<std::int32_t>((bits >> 32) & 15u);
    r.baseIndex = base == 15 ? -1 : base;
    return r;
}

ServiceCode SplitServiceCode(std::int32_t code) {
    const auto bits = static_cast<std::uint32_t>(code);
    ServiceCode r;
    r.number = static_cast<std::int32_t>(bits & 0x00FFFFFFu);
    // The class is not shifted: 0x02000005 splits into number 5 and errorClass 0x02000000.
    r.errorClass = static_cast<std::int32_t>(bits & 0xFF000000u);
    return r;
}

}  // namespace vx
