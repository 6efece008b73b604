/*
 * Trimming treats every byte up to 32 as blank, and parsing reads a whole int32 leniently.
 * ParseInt32 trims the text, drops one leading plus sign, and then requires std::from_chars to
 * consume every remaining byte.
 */
#include "platform/text_util.h"

#include <charconv>

namespace vx {

namespace {
// The byte is cast to unsigned so that CP1251 letters from 128 up are not read as negative and
// counted as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return std::string(s);
}

std::string TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::optional<int32_t> ParseInt32(std::string_view s) {
    s = TrimView(s);
    // Only one plus sign is dropped, because from_chars takes a minus but no plus: "+42" gives 42,
    // while "++1" and "+-3" fail.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    // Text out of range, such as "2147483648", or with a tail, such as "12a", gives nullopt.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// For example, StrToIntDef(" x ", 7) gives 7.
int32_t StrToIntDef(std::string_view s, int32_t def) { return ParseInt32(s).value_or(def); }

std::string IntToStr(int64_t v) { return std::to_string(v); }

}  // namespace vx
