/*
 * Turns values into text under fixed separators and names. Format expands printf-like
 * %[index:][-][width][.precision]type specifiers from FormatArg values, FormatDateTime expands
 * pattern letters over a decoded TDateTime, and FormatFloat lays a number into a picture of 0, #,
 * comma, point and exponent items. Floating-point output first passes through ToDecimal, which
 * rounds the value into a FloatDigits record of significant digits and a decimal exponent;
 * FormatGeneral, FormatExponent, FormatFixed and ApplyPicture then place those digits. A bad or
 * unmatched Format specifier throws FormatError.
 */
#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/cp1251.h"

namespace vx {

namespace {

// ---------------------------------------------------------------------------
// Fixed format settings

constexpr char kDecimalSeparator = '.';
// Used by %n, %m and a picture's comma: one space between each group of three integer digits.
constexpr char kThousandSeparator = ' ';
constexpr char kDateSeparator = '.';
constexpr char kTimeSeparator = ':';
// Expanded by ddddd and c; its '/' prints kDateSeparator, so dates come out as dd.mm.yyyy.
constexpr std::string_view kShortDateFormat = "dd/mm/yyyy";
// Expanded by a single t; tt and longer expand kLongTimeFormat.
constexpr std::string_view kShortTimeFormat = "h:mm";
constexpr std::string_view kLongTimeFormat = "h:mm:ss";
constexpr std::string_view kTimeAM;  // the Russian locale has no AM/PM markers
constexpr std::string_view kTimePM;

// Expanded by six or more d's; the quoted part is copied as literal text.
std::string_view LongDateFormat() {
    return "d mmmm yyyy 'г.'"_cp;
}

// Appended by %m after the number, and only for finite values.
std::string_view CurrencySuffix() {
    return " р."_cp;
}

// An empty view for a month outside 1..12, so a zero month prints nothing for mmm or mmmm.
std::string_view ShortMonthName(int m) {
    static const std::string_view names[12] = {
        "янв"_cp, "фев"_cp, "мар"_cp, "апр"_cp, "май"_cp, "июн"_cp,
        "июл"_cp, "авг"_cp, "сен"_cp, "окт"_cp, "ноя"_cp, "дек"_cp};
    return m >= 1 && m <= 12 ? names[m - 1] : std::string_view();
}

std::string_view LongMonthName(int m) {
    static const std::string_view names[12] = {
        "Январь"_cp, "Февраль"_cp, "Март"_cp,     "Апрель"_cp,  "Май"_cp,    "Июнь"_cp,
        "Июль"_cp,   "Август"_cp,  "Сентябрь"_cp, "Октябрь"_cp, "Ноябрь"_cp, "Декабрь"_cp};
    return m >= 1 && m <= 12 ? names[m - 1] : std::string_view();
}

// Day of the week 1 = Sunday ... 7 = Saturday.
std::string_view ShortDayName(int d) {
    static const std::string_view names[7] = {"Вс"_cp, "Пн"_cp, "Вт"_cp, "Ср"_cp,
                                              "Чт"_cp, "Пт"_cp, "Сб"_cp};
    return d >= 1 && d <= 7 ? names[d - 1] : std::string_view();
}

std::string_view LongDayName(int d) {
    static const std::string_view names[7] = {"воскресенье"_cp, "понедельник"_cp, "вторник"_cp,
                                              "среда"_cp,       "четверг"_cp,     "пятница"_cp,
                                              "суббота"_cp};
    return d >= 1 && d <= 7 ? names[d - 1] : std::string_view();
}

// Widths and precisions above this are refused rather than allocated.
constexpr int kMaxWidth = 65535;

// ---------------------------------------------------------------------------
// Decimal digits of a floating-point value

// The value as 0.digits x 10^exponent, digits without trailing zeros (none at
// all for zero), like the run-time's float record.
struct FloatDigits {
    bool negative = false;
    bool nan = false;
    bool inf = false;
    // Decimal exponent of the 0.digits form: 0.125 is "125" with exponent 0, and 12.5 is "125"
    // with exponent 2.
    int exponent = 0;
    std::string digits;

    // Also true when rounding has left no digits, since ToDecimal then clears the digits.
    bool zero() const { return !nan && !inf && digits.empty(); }
};

// Significant digits taken from to_chars: scientific form with 17 digits after the point gives 18
// in all.
constexpr int kMaxDigits = 18;

// Rounds to at most `precision` significant digits and at most `decimals`
// digits after the point, ties away from zero. The value is first taken to
// 18 significant digits, as the 80-bit arithmetic of the original does.
FloatDigits ToDecimal(double v, int precision, int decimals) {
    FloatDigits r;
    if (std::isnan(v)) {
        r.nan = true;
        return r;
    }
    r.negative = std::signbit(v);
    if (std::isinf(v)) {
        r.inf = true;
        return r;
    }
    // Zero, including -0.0, yields no digits and no sign.
    if (v == 0) {
        r.negative = false;
        return r;
    }
    char buf[64];
    // 1234.5 becomes "1.23450000000000000e+03": the digits are 1, 2, 3, 4, 5 plus trailing zeros,
    // stripped further down.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                             kMaxDigits - 1);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = text.find('e');
    r.digits.reserve(kMaxDigits);
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') r.digits += text[i];
    int exp10 = 0;
    std::string_view expText = text.substr(e + 1);
    // std::from_chars for integers does not accept a leading '+', so it is stripped here.
    if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
    // to_chars gives d.ddd x 10^e; the record stores 0.dddd x 10^(e+1), so 1234.5 gets exponent 4.
    r.exponent = exp10 + 1;

    // Digits to keep: the lesser of the precision and the digits that reach `decimals` places past
    // the point; 1234.5 with decimals 0 keeps min(18, 4 + 0) = 4.
    const long long keepWanted =
        std::min<long long>(std::clamp(precision, 0, kMaxDigits),
                            static_cast<long long>(r.exponent) + std::max(decimals, 0));
    if (keepWanted < static_cast<long long>(r.digits.size())) {
        // Negative when the whole value lies beyond the last kept place: 0.0004 with decimals 2
        // has exponent -3, so keepWanted is -1 and the value rounds to zero.
        if (keepWanted < 0) {
            r.digits.clear();
        } else {
            const auto keep = static_cast<std::size_t>(keepWanted);
            // Only the first dropped digit decides; as the digits are of the magnitude, ties round
            // away from zero for both signs.
            const bool up = r.digits[keep] >= '5';
            r.digits.resize(keep);
            if (up) {
                // Carry: trailing 9s are dropped and the digit before them raised; all 9s become
                // "1" one place higher, so 0.005 at decimals 2 (keep 0, dropped digit 5) gives "1"
                // with exponent -1, i.e. 0.01.
                std::size_t i = keep;
                while (i > 0 && r.digits[i - 1] == '9') --i;
                r.digits.resize(i);
                if (i == 0) {
                    r.digits = "1";
                    ++r.exponent;
                } else {
                    ++r.digits[i - 1];
                }
            }
        }
    }
    while (!r.digits.empty() && r.digits.back() == '0') r.digits.pop_back();
    // Nothing left means zero: sign and exponent are reset so -0.001 at 0 decimals prints without
    // a minus.
    if (r.digits.empty()) {
        r.negative = false;
        r.exponent = 0;
    }
    return r;
}

// Indexes outside the stored digits read as '0', which supplies the zeros between the point and
// the first digit and after the last one.
char DigitAt(const FloatDigits& d, long long index) {
    return index >= 0 && index < static_cast<long long>(d.digits.size())
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
}

// Writes the NAN or INF text and returns true so the caller skips its digit layout.
bool SpecialValue(const FloatDigits& d, std::string& out) {
    if (d.nan) {
        out += "NAN";
        return true;
    }
    if (d.inf) {
        out += d.negative ? "-INF" : "INF";
        return true;
    }
    return false;
}

// Writes the sign ('-', or '+' when forced) and at least minDigits digits: 5, forced, with
// minDigits 3 gives "+005".
void AppendExponent(std::string& out, int exponent, bool forceSign, int minDigits) {
    if (exponent < 0)
        out += '-';
    else if (forceSign)
        out += '+';
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits)
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

// Shortest fixed or scientific form with `precision` significant digits.
std::string FormatGeneral(double v, int precision) {
    // 9999 decimals leaves the cut to the precision alone.
    const FloatDigits d = ToDecimal(v, precision, 9999);
    std::string out;
    if (SpecialValue(d, out)) return out;
    if (d.zero()) return "0";
    if (d.negative) out += '-';
    // Scientific when the integer part needs more digits than the precision or the value is below
    // 0.0001: 0.00001 has exponent -4 and prints 1E-5, while 0.0001 (exponent -3) prints 0.0001.
    if (d.exponent > precision || d.exponent < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += kDecimalSeparator;
            out.append(d.digits, 1);
        }
        out += 'E';
        AppendExponent(out, d.exponent - 1, false, 0);
    } else if (d.exponent <= 0) {
        out += '0';
        out += kDecimalSeparator;
        out.append(static_cast<std::size_t>(-d.exponent), '0');
        out += d.digits;
    } else {
        const auto whole = static_cast<std::size_t>(d.exponent);
        // DigitAt pads with zeros when the digits end before the point, so 1200 (digits "12",
        // exponent 4) prints 1200.
        for (std::size_t i = 0; i < whole; ++i) out += DigitAt(d, static_cast<long long>(i));
        if (d.digits.size() > whole) {
            out += kDecimalSeparator;
            out.append(d.digits, whole);
        }
    }
    return out;
}

// "d.ddd...E+ddd" with `precision` significant digits.
std::string FormatExponent(double v, int precision, int expDigits) {
    const FloatDigits d = ToDecimal(v, precision, 9999);
    std::string out;
    if (SpecialValue(d, out)) return out;
    if (d.negative) out += '-';
    // Zero prints "0", then precision-1 zeros supplied by DigitAt and E+000.
    out += DigitAt(d, 0);
    if (precision > 1) {
        out += kDecimalSeparator;
        for (int i = 1; i < precision; ++i) out += DigitAt(d, i);
    }
    out += 'E';
    AppendExponent(out, d.zero() ? 0 : d.exponent - 1, true, expDigits);
    return out;
}

// "-ddd ddd.dd" with `decimals` digits after the point.
std::string FormatFixed(double v, int decimals, bool thousands) {
    const FloatDigits d = ToDecimal(v, kMaxDigits, decimals);
    std::string out;
    if (SpecialValue(d, out)) return out;
    // Above 18 integer digits the fixed layout gives way to the general form with 18 digits.
    if (d.exponent > kMaxDigits) return FormatGeneral(v, kMaxDigits);
    if (d.negative) out += '-';
    if (d.exponent <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < d.exponent; ++i) {
            out += DigitAt(d, i);
            // left counts integer digits still to come; a separator follows each digit that leaves
            // a multiple of three, so 1234567 gives 1 234 567.
            const int left = d.exponent - i - 1;
            if (thousands && left > 0 && left % 3 == 0) out += kThousandSeparator;
        }
    }
    if (decimals > 0) {
        out += kDecimalSeparator;
        // Decimals start at digit index exponent: 0.05 (digits "5", exponent -1) with 2 decimals
        // reads indexes -1 and 0, giving 0.05.
        for (int i = 0; i < decimals; ++i) out += DigitAt(d, static_cast<long long>(d.exponent) + i);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Format

[[noreturn]] void InvalidFormat(std::string_view fmt) {
    // Both errors quote the whole format string, not only the failing specifier.
    throw FormatError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

[[noreturn]] void MissingArgument(std::string_view fmt) {
    throw FormatError("No argument for format '" + std::string(fmt) + "'");
}

// Fills the buffer from its end; 24 bytes hold the 20 decimal digits of the largest 64-bit value.
std::string UnsignedDigits(std::uint64_t v, int base) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buf[24];
    char* p = buf + sizeof buf;
    do {
        *--p = kDigits[v % static_cast<unsigned>(base)];
        v /= static_cast<unsigned>(base);
    } while (v != 0);
    return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

// Walks the format once, copying text and expanding each specifier; pos_ is the read position
// shared by the parsing helpers and argIndex_ the next argument to use.
class Formatter {
public:
    Formatter(std::string_view fmt, std::span<const FormatArg> args) : fmt_(fmt), args_(args) {}

    std::string Run() {
        std::string out;
        out.reserve(fmt_.size() + 16);
        std::size_t i = 0;
        while (i < fmt_.size()) {
            const std::size_t pct = fmt_.find('%', i);
            if (pct == std::string_view::npos) {
                out.append(fmt_, i);
                break;
            }
            out.append(fmt_, i, pct - i);
            pos_ = pct + 1;
            // %% writes one percent sign and uses no argument.
            if (pos_ < fmt_.size() && fmt_[pos_] == '%') {
                out += '%';
                i = pos_ + 1;
                continue;
            }
            Convert(out);
            i = pos_;
        }
        return out;
    }

private:
    char Peek() const { return pos_ < fmt_.size() ? fmt_[pos_] : '\0'; }

    // Throws when the arguments run out, including after an index set by "n:" points past them.
    const FormatArg& NextArg() {
        if (argIndex_ >= args_.size()) MissingArgument(fmt_);
        return args_[argIndex_++];
    }

    // Digits or "*"; nothing when neither is there.
    std::optional<long long> Number() {
        // A * takes its value from the next argument, which must be an integer and may be
        // negative.
        if (Peek() == '*') {
            ++pos_;
            const FormatArg& a = NextArg();
            if (a.kind() != FormatArg::Kind::Integer) InvalidFormat(fmt_);
            return a.integer();
        }
        if (Peek() < '0' || Peek() > '9') return std::nullopt;
        long long n = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            n = n * 10 + (Peek() - '0');
            // Literal numbers stop above 65535 before they can overflow.
            if (n > kMaxWidth) InvalidFormat(fmt_);
            ++pos_;
        }
        return n;
    }

    void Convert(std::string& out) {
        std::optional<long long> n = Number();
        // Digits followed by ':' are an argument index, not a width: "%1:s" uses the second
        // argument and later specifiers continue from the third.
        if (n && Peek() == ':') {
            if (*n < 0) InvalidFormat(fmt_);
            ++pos_;
            argIndex_ = static_cast<std::size_t>(*n);
            n.reset();
        }
        bool left = false;
        // A '-' is looked for only when no width came first, so "%1:-5s" reads index 1, then the
        // flag, then width 5.
        if (!n) {
            if (Peek() == '-') {
                left = true;
                ++pos_;
            }
            n = Number();
        }
        // A negative width from "*" pads nothing.
        const long long width = n ? *n : 0;
        // Only a width taken from * can exceed the limit here.
        if (width > kMaxWidth) InvalidFormat(fmt_);
        long long prec = -1;
        if (Peek() == '.') {
            ++pos_;
            // A '.' with no digits after it means precision 0.
            prec = Number().value_or(0);
            if (prec > kMaxWidth) InvalidFormat(fmt_);
            if (prec < 0) prec = -1;  // a negative precision from "*" is none
        }
        // A specifier cut off at the end of the format has no type letter and is refused.
        if (pos_ >= fmt_.size()) InvalidFormat(fmt_);
        char type = fmt_[pos_++];
        // Type letters are case-insensitive.
        if (type >= 'a' && type <= 'z') type = static_cast<char>(type - 32);

        std::string text;
        switch (type) {
            case 'D':
            case 'U':
            case 'X':
                text = Integer(type, NextArg(), prec);
                break;
            case 'E':
            case 'F':
            case 'G':
            case 'N':
            case 'M':
                text = Float(type, NextArg(), prec);
                break;
            case 'S': {
                const FormatArg& a = NextArg();
                if (a.kind() == FormatArg::Kind::Text)
                    text = a.text();
                else if (a.kind() == FormatArg::Kind::Char)
                    text = std::string(1, a.character());
                else
                    InvalidFormat(fmt_);
                // For %s the precision is a maximum length: "%.3s" of "abcdef" gives "abc".
                if (prec >= 0 && static_cast<std::size_t>(prec) < text.size())
                    text.resize(static_cast<std::size_t>(prec));
                break;
            }
            case 'P': {
                const FormatArg& a = NextArg();
                if (a.kind() != FormatArg::Kind::Pointer) InvalidFormat(fmt_);
                text = UnsignedDigits(reinterpret_cast<std::uintptr_t>(a.pointer()), 16);
                // Zero-filled to two hex digits per pointer byte, 16 on a 64-bit target.
                text.insert(0, sizeof(void*) * 2 - text.size(), '0');
                break;
            }
            default:
                InvalidFormat(fmt_);
        }
        // The width is a minimum: longer text is never cut, shorter text is padded with spaces.
        if (width > static_cast<long long>(text.size())) {
            const auto pad = static_cast<std::size_t>(width) - text.size();
            if (left)
                text.append(pad, ' ');
            else
                text.insert(0, pad, ' ');
        }
        out += text;
    }

    std::string Integer(char type, const FormatArg& a, long long prec) {
        if (a.kind() != FormatArg::Kind::Integer) InvalidFormat(fmt_);
        const std::int64_t v = a.integer();
        bool negative = false;
        std::uint64_t magnitude = 0;
        // Only %d prints a minus, and never for an argument flagged by isUnsigned64.
        if (type == 'D' && !a.isUnsigned64() && v < 0) {
            negative = true;
            // Unsigned 0 - v gives the magnitude even for the most negative value, which cannot be
            // negated as a signed number.
            magnitude = 0 - static_cast<std::uint64_t>(v);
        } else if (type != 'D' && a.is32()) {
            magnitude = static_cast<std::uint32_t>(v);
        } else {
            magnitude = static_cast<std::uint64_t>(v);
        }
        std::string digits = UnsignedDigits(magnitude, type == 'X' ? 16 : 10);
        // For integers the precision is a minimum digit count, with zeros after the sign: "%.4d"
        // of -7 gives -0007.
        if (prec > static_cast<long long>(digits.size()))
            digits.insert(0, static_cast<std::size_t>(prec) - digits.size(), '0');
        if (negative) digits.insert(0, 1, '-');
        return digits;
    }

    std::string Float(char type, const FormatArg& a, long long prec) {
        if (a.kind() != FormatArg::Kind::Float) InvalidFormat(fmt_);
        const double v = a.floating();
        // A precision outside 0..18 (or none) means the default.
        const bool given = prec >= 0 && prec <= kMaxDigits;
        const int p = static_cast<int>(prec);
        switch (type) {
            case 'E':
                // Precision 0 counts as none for %e and %g, which need at least one digit; %f, %n
                // and %m accept 0 decimals.
                return FormatExponent(v, given && p > 0 ? p : 15, 3);
            case 'G':
                return FormatGeneral(v, given && p > 0 ? p : 15);
            case 'F':
                return FormatFixed(v, given ? p : 2, false);
            case 'N':
                return FormatFixed(v, given ? p : 2, true);
            // %m: the %n layout plus the currency suffix.
            default: {
                std::string s = FormatFixed(v, given ? p : 2, true);
                if (std::isfinite(v)) s += CurrencySuffix();
                return s;
            }
        }
    }

    std::string_view fmt_;
    std::span<const FormatArg> args_;
    std::size_t pos_ = 0;
    std::size_t argIndex_ = 0;
};

// ---------------------------------------------------------------------------
// FormatDateTime

class DateTimeWriter {
public:
    // Decodes the value once; Append then writes the pattern into out_, calling itself for letters
    // that stand for whole patterns, such as c, t and ddddd.
    explicit DateTimeWriter(TDateTime t) : parts_(DecodeDateTime(t)) {}

    std::string Take() { return std::move(out_); }

    void Append(std::string_view f, int level) {
        if (level >= 2) return;  // nested date and time formats go one level deep
        // Remembers the last letter token so that an m right after an h is read as minutes.
        char lastToken = ' ';
        bool use12Hour = false;
        std::size_t i = 0;
        // Consumes the run of the same character (case-sensitive) and returns its length counting
        // the one already read, so "yyyy" gives 4.
        auto count = [&](char starter) {
            int c = 1;
            while (i < f.size() && f[i] == starter) {
                ++i;
                ++c;
            }
            return c;
        };
        // Case-insensitive match of word at position p of the pattern.
        auto at = [&](std::size_t p, std::string_view word) {
            return p + word.size() <= f.size() && SameText(f.substr(p, word.size()), word);
        };
        while (i < f.size()) {
            const char starter = f[i++];
            char token = starter;
            if (token >= 'a' && token <= 'z') token = static_cast<char>(token - 32);
            if (token >= 'A' && token <= 'Z') {
                // In "h:mm" the ':' is no letter, so lastToken is still H when m arrives and it
                // becomes minutes.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            switch (token) {
                case 'Y':
                case 'E':
                    // yy and shorter give the last two digits of the year, longer runs the full
                    // year in four digits.
                    if (count(starter) <= 2)
                        Number(parts_.year % 100, 2);
                    else
                        Number(parts_.year, 4);
                    break;
                case 'G':  // era names: none in this calendar
                    count(starter);
                    break;
                case 'M': {
                    const int c = count(starter);
                    // m and mm give the number, mmm the short name, four or more the long name.
                    if (c <= 2)
                        Number(parts_.month, c);
                    else
                        out_ += c == 3 ? ShortMonthName(parts_.month) : LongMonthName(parts_.month);
                    break;
                }
                case 'D': {
                    const int c = count(starter);
                    if (c <= 2)
                        Number(parts_.day, c);
                    else if (c == 3)
                        out_ += ShortDayName(parts_.dayOfWeek);
                    else if (c == 4)
                        out_ += LongDayName(parts_.dayOfWeek);
                    else
                        Append(c == 5 ? kShortDateFormat : LongDateFormat(), level + 1);
                    break;
                }
                case 'H': {
                    const int c = count(starter);
                    // An am/pm marker later in the pattern (before the next
                    // hour) selects the 12-hour clock.
                    bool quoted = false;
                    // Quotes toggle skipping; the first unquoted a or A decides even when it
                    // starts no marker.
                    for (std::size_t p = i; p < f.size(); ++p) {
                        const char ch = f[p];
                        if ((ch == 'A' || ch == 'a') && !quoted) {
                            if (at(p, "am/pm") || at(p, "a/p") || at(p, "ampm")) use12Hour = true;
                            break;
                        }
                        if (ch == 'H' || ch == 'h') break;
                        if (ch == '\'' || ch == '"') quoted = !quoted;
                    }
                    int h = parts_.hour;
                    // use12Hour stays set for the rest of this pattern once a marker was seen; 0
                    // becomes 12 and 13..23 lose 12, so 15:00 shows 3.
                    if (use12Hour) {
                        if (h == 0)
                            h = 12;
                        else if (h > 12)
                            h -= 12;
                    }
                    // hhh and longer print like hh.
                    Number(h, std::min(c, 2));
                    break;
                }
                case 'N':
                    Number(parts_.minute, std::min(count(starter), 2));
                    break;
                case 'S':
                    Number(parts_.second, std::min(count(starter), 2));
                    break;
                case 'Z':
                    // Milliseconds pad to at most three digits.
                    Number(parts_.millisecond, std::min(count(starter), 3));
                    break;
                case 'T':
                    // t expands the short time, tt and longer the long time.
                    Append(count(starter) == 1 ? kShortTimeFormat : kLongTimeFormat, level + 1);
                    break;
                case 'A': {
                    // i has already moved past the 'a', so p points at it.
                    const std::size_t p = i - 1;
                    const bool pm = parts_.hour >= 12;
                    if (at(p, "am/pm")) {
                        // Copies the pattern's own "am" or "pm" text, in the case written; p + 3
                        // is the 'p' of am/pm.
                        out_.append(f.substr(pm ? p + 3 : p, 2));
                        i = p + 5;
                        use12Hour = true;
                    } else if (at(p, "a/p")) {
                        // Writes the pattern's own 'a' or 'p' character.
                        out_ += f[pm ? p + 2 : p];
                        i = p + 3;
                        use12Hour = true;
                    } else if (at(p, "ampm")) {
                        out_ += pm ? kTimePM : kTimeAM;
                        i = p + 4;
                        use12Hour = true;
                    } else if (at(p, "aaaa")) {
                        out_ += LongDayName(parts_.dayOfWeek);
                        i = p + 4;
                    } else if (at(p, "aaa")) {
                        out_ += ShortDayName(parts_.dayOfWeek);
                        i = p + 3;
                    } else {
                        out_ += starter;
                    }
                    break;
                }
                // The long time is added only when the time of day is not midnight to the second;
                // milliseconds are not checked.
                case 'C':
                    count(starter);
                    Append(kShortDateFormat, level + 1);
                    if (parts_.hour != 0 || parts_.minute != 0 || parts_.second != 0) {
                        out_ += ' ';
                        Append(kLongTimeFormat, level + 1);
                    }
                    break;
                case '/':
                    out_ += kDateSeparator;
                    break;
                case ':':
                    out_ += kTimeSeparator;
                    break;
                case '\'':
                case '"': {
                    // Quoted text is copied without its quotes; an unclosed quote runs to the end
                    // of the pattern.
                    const std::size_t close = f.find(starter, i);
                    const std::size_t end = close == std::string_view::npos ? f.size() : close;
                    out_.append(f.substr(i, end - i));
                    i = close == std::string_view::npos ? f.size() : close + 1;
                    break;
                }
                // Any other character, including letters with no meaning such as b, is copied as
                // written.
                default:
                    out_ += starter;
            }
        }
    }

private:
    // Zero-pads to `digits` and never cuts a longer number.
    void Number(int v, int digits) {
        std::string s = std::to_string(v);
        if (static_cast<int>(s.size()) < digits)
            out_.append(static_cast<std::size_t>(digits) - s.size(), '0');
        out_ += s;
    }

    DateTimeParts parts_;
    std::string out_;
};

// ---------------------------------------------------------------------------
// FormatFloat

// Sections of a picture format, split at ";" outside quotes; at most three.
std::vector<std::string_view> Sections(std::string_view fmt) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        const char c = fmt[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(fmt.substr(start, i - start));
            start = i + 1;
            // After the third ';' the rest of the format is ignored.
            if (sections.size() == 3) return sections;
        }
    }
    // An empty format still yields one empty section, so sections[0] always exists for
    // FormatFloat.
    sections.push_back(fmt.substr(start));
    return sections;
}

// What a section asks for.
struct Picture {
    int digitCount = 0;    // 0 and # placeholders
    int decimalIndex = 0;  // placeholders before the decimal point
    int firstZero = -1;    // index of the first 0 placeholder
    int lastZero = -1;     // index of the last 0 placeholder
    // Any comma anywhere in the section turns grouping on.
    bool thousands = false;
    // Set by an E or e followed by + or -.
    bool scientific = false;
};

// Calls `each` for every element of the section in order: a placeholder, the
// decimal point, an exponent (with its sign and its digits), a literal.
struct PictureItem {
    enum Kind { Digit, Point, Comma, Exponent, Literal } kind;
    char ch = 0;                 // the placeholder, the E or e of an exponent
    char sign = 0;               // exponent: '+' or '-'
    int expDigits = 0;           // exponent: the zeros after the sign
    std::string_view literal;    // literal text
};

// An E or e counts as an exponent only when followed by + or -; otherwise it is a literal letter.
template <class F>
void ScanPicture(std::string_view s, F&& each) {
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            const std::size_t close = s.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? s.size() : close;
            // The quotes are removed; an unclosed quote takes the rest of the section.
            each(PictureItem{PictureItem::Literal, 0, 0, 0, s.substr(i + 1, end - i - 1)});
            i = close == std::string_view::npos ? s.size() : close + 1;
        } else if (c == '0' || c == '#') {
            each(PictureItem{PictureItem::Digit, c, 0, 0, {}});
            ++i;
        } else if (c == '.') {
            each(PictureItem{PictureItem::Point, c, 0, 0, {}});
            ++i;
        } else if (c == ',') {
            each(PictureItem{PictureItem::Comma, c, 0, 0, {}});
            ++i;
        } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            std::size_t j = i + 2;
            int zeros = 0;
            while (j < s.size() && s[j] == '0') {
                ++zeros;
                ++j;
            }
            // The exponent's digit count is the run of zeros after the sign, capped at 4: "E+00"
            // gives 2.
            each(PictureItem{PictureItem::Exponent, c, s[i + 1], std::min(zeros, 4), {}});
            i = j;
        } else {
            each(PictureItem{PictureItem::Literal, 0, 0, 0, s.substr(i, 1)});
            ++i;
        }
    }
}

// For "#,##0.00" digitCount is 6, decimalIndex 4, firstZero 3, lastZero 5, and thousands is set.
Picture ReadPicture(std::string_view s) {
    Picture p;
    bool point = false;
    bool exponent = false;
    ScanPicture(s, [&](const PictureItem& item) {
        switch (item.kind) {
            case PictureItem::Digit:
                if (exponent) break;  // zeros after the exponent are its digits
                if (item.ch == '0') {
                    if (p.firstZero < 0) p.firstZero = p.digitCount;
                    p.lastZero = p.digitCount;
                }
                ++p.digitCount;
                // decimalIndex stops growing at the first point; later points change nothing.
                if (!point) p.decimalIndex = p.digitCount;
                break;
            case PictureItem::Point:
                point = true;
                break;
            case PictureItem::Comma:
                p.thousands = true;
                break;
            case PictureItem::Exponent:
                // Only the first exponent counts.
                if (!exponent) p.scientific = true;
                exponent = true;
                break;
            case PictureItem::Literal:
                break;
        }
    });
    return p;
}

// Integer digits beyond the placeholders go before the first one; an integer placeholder prints
// where the value has a digit or from the first 0 on; fraction placeholders print through the last
// 0 or while digits remain.
std::string ApplyPicture(std::string_view section, const Picture& pic, const FloatDigits& d,
                         bool minus) {
    std::string out;
    if (minus) out += '-';
    // In scientific form the point goes after decimalIndex digits and the
    // exponent takes the rest.
    const int intDigits = pic.scientific ? pic.decimalIndex : std::max(d.exponent, 0);
    const long long shift = pic.scientific ? pic.decimalIndex : d.exponent;  // digit index of place 1 is shift-1
    // The shown exponent makes up for the decimalIndex digits before the point: 1234.5 with
    // "0.00E+00" has digits "123", exponent 4 and decimalIndex 1, giving 1.23E+03.
    const int shownExponent = pic.scientific && !d.zero() ? d.exponent - pic.decimalIndex : 0;
    int placeholder = 0;
    bool pointDone = false;
    bool exponentDone = false;
    // place counts integer positions from the point, 1 being the units; a separator follows places
    // 4, 7, 10 and so on.
    auto thousandAfter = [&](int place) {
        if (pic.thousands && place > 1 && (place - 1) % 3 == 0) out += kThousandSeparator;
    };
    ScanPicture(section, [&](const PictureItem& item) {
        switch (item.kind) {
            case PictureItem::Digit: {
                if (exponentDone) {
                    // A placeholder after the exponent is written as a literal character.
                    out += item.ch;  // a placeholder after the exponent
                    break;
                }
                const int p = placeholder++;
                // For 12345 with "0", intDigits is 5 and decimalIndex 1, so the loop prints 1234
                // and the placeholder itself the 5.
                if (p == 0) {
                    // Integer digits beyond the placeholders come first.
                    for (int place = intDigits; place > pic.decimalIndex; --place) {
                        out += DigitAt(d, shift - place);
                        thousandAfter(place);
                    }
                }
                if (p < pic.decimalIndex) {
                    const int place = pic.decimalIndex - p;
                    // Above the value's digits a placeholder prints only from the first 0 on: 5
                    // with "000" gives 005, with "##0" gives 5.
                    if (place <= intDigits || (pic.firstZero >= 0 && p >= pic.firstZero)) {
                        out += DigitAt(d, shift - place);
                        thousandAfter(place);
                    }
                } else {
                    const long long index = shift + (p - pic.decimalIndex);
                    // 1.5 with "0.00" gives 1.50; with "0.##" the second place has no digit and
                    // lies past the last 0, giving 1.5.
                    if (p <= pic.lastZero || index < static_cast<long long>(d.digits.size())) {
                        // The point is written only before the first fraction digit shown, so 1
                        // with "0.##" prints no point.
                        if (!pointDone) {
                            out += kDecimalSeparator;
                            pointDone = true;
                        }
                        out += DigitAt(d, index);
                    }
                }
                break;
            }
            case PictureItem::Point:
            // Their effect is already in the Picture; they write nothing here.
            case PictureItem::Comma:
                break;
            case PictureItem::Exponent:
                // Only the first exponent is written; a later one adds nothing.
                if (exponentDone) break;
                exponentDone = true;
                out += item.ch;
                AppendExponent(out, shownExponent, item.sign == '+', item.expDigits);
                break;
            case PictureItem::Literal:
                out += item.literal;
                break;
        }
    });
    return out;
}

}  // namespace

// Each call runs a fresh Formatter; a FormatError reaches the caller.
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
    return Formatter(fmt, std::span<const FormatArg>(args.begin(), args.size())).Run();
}

std::string Format(std::string_view fmt, std::span<const FormatArg> args) {
    return Formatter(fmt, args).Run();
}

std::string FormatDateTime(std::string_view fmt, TDateTime t) {
    DateTimeWriter w(t);
    // An empty pattern means "c": the short date, plus the long time unless it is midnight.
    w.Append(fmt.empty() ? std::string_view("c") : fmt, 0);
    return w.Take();
}

std::string FormatFloat(std::string_view fmt, double v) {
    // NAN, INF and an empty format use the general 15-digit form.
    if (fmt.empty() || std::isnan(v) || std::isinf(v)) return FormatGeneral(v, 15);
    const std::vector<std::string_view> sections = Sections(fmt);
    auto section = [&](std::size_t i) {
        // A missing or empty second or third section falls back to the first.
        return i < sections.size() && !sections[i].empty() ? sections[i] : sections[0];
    };
    // Positive values take section 0, negative section 1, zero section 2.
    std::size_t chosen = v > 0 ? 0 : v < 0 ? 1 : 2;
    std::string_view s = section(chosen);
    // The minus sign is added only when a negative value fell back to the first section; a
    // negative section writes its own sign characters as literals.
    bool minus = v < 0 && s.data() == sections[0].data();

    auto digitsFor = [&](const Picture& pic) {
        // Scientific sections round to as many significant digits as placeholders; others round to
        // the placeholders after the point.
        return pic.scientific ? ToDecimal(v, std::max(pic.digitCount, 1), 9999)
                              : ToDecimal(v, kMaxDigits, pic.digitCount - pic.decimalIndex);
    };
    Picture pic = ReadPicture(s);
    FloatDigits d = digitsFor(pic);
    // More than 18 integer digits fall back to the general form.
    if (!pic.scientific && d.exponent > kMaxDigits) return FormatGeneral(v, 15);
    // -0.004 with "0.00;(0.00);zero" rounds to no digits in the second section, so the third one
    // prints "zero".
    if (d.zero() && chosen != 2) {
        // Rounded to zero: the zero section, and never a minus sign.
        minus = false;
        if (sections.size() > 2 && !sections[2].empty()) {
            s = sections[2];
            pic = ReadPicture(s);
            d = digitsFor(pic);
        }
    }
    return ApplyPicture(s, pic, d, minus);
}

}  // namespace vx
