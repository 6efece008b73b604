// Keys of the base blank in its saved text. Loading, saving and the
// journal's quick reader of stored text all name them from here.
#pragma once

#include <string_view>

namespace vx {

inline constexpr std::string_view kKeyAttributes = "0";
inline constexpr std::string_view kKeyOrderNumber = "1";
inline constexpr std::string_view kKeyCreationTime = "2";
inline constexpr std::string_view kKeyOrderedTime = "3";
inline constexpr std::string_view kKeyExecTime = "50";
inline constexpr std::string_view kKeyExecTimeOld = "ExecTime";
inline constexpr std::string_view kKeyStatus = "99.-1";
inline constexpr std::string_view kKeyFirstOperator = "99.-10";
inline constexpr std::string_view kKeyLastOperator = "99.-11";
inline constexpr std::string_view kKeyCloseTime = "99.-12";
inline constexpr std::string_view kKeyOrderedDuration = "14";
// The history: "H.Count", then the compact form's lines "H.0", "H.1", ...
inline constexpr std::string_view kKeyHistoryCount = "H.Count";
inline constexpr std::string_view kKeyHistoryLine = "H.";

}  // namespace vx
