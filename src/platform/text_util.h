// Small text helpers with the plug-in's rules: trimming drops blanks and
// control characters (bytes up to 32); whole decimal numbers are read
// leniently (blanks around them allowed, anything else gives the default).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// A whole decimal int32 (optional sign), blanks around it allowed.
std::optional<int32_t> ParseInt32(std::string_view s);
int32_t StrToIntDef(std::string_view s, int32_t def);
std::string IntToStr(int64_t v);

}  // namespace vx
