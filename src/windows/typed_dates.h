// Dates and times as the operator types them into the masked fields:
// "DD.MM.YYYY" and "HH:NN" (blanks allowed around the numbers).
#pragma once

#include <optional>
#include <string_view>

#include "platform/datetime.h"

namespace vx {

// The day of a typed date; nothing when it is no valid date.
std::optional<TDateTime> ParseTypedDate(std::string_view text);
// The time of day of a typed time; nothing when it is no valid time.
std::optional<TDateTime> ParseTypedTime(std::string_view text);

}  // namespace vx
