// Template fields: named values a blank offers to the host's print and
// journal templates, and the help text that lists them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vx {

// Value kinds of the value area.
inline constexpr uint8_t kValueText = 1;
inline constexpr uint8_t kValueInt = 2;
inline constexpr uint8_t kValueMoney = 3;
inline constexpr uint8_t kValueDateTime = 5;

// Writes into a value area (tFieldValue) the kind, then at most the area's capacity of the data (and the length
// written). A null data pointer writes length 0. Never writes outside `area`.
void StoreValue(std::span<uint8_t> area, uint8_t kind, const void* data, std::size_t length);
void StoreText(std::span<uint8_t> area, std::string_view text);
void StoreInt(std::span<uint8_t> area, int32_t value);
void StoreMoney(std::span<uint8_t> area, int64_t value);
void StoreDateTime(std::span<uint8_t> area, double value);
// "No value": kind 1 with length 0.
void StoreNoValue(std::span<uint8_t> area);

// One help line: "%" + name padded with blanks to 13 characters + description.
std::string FieldHelpLine(std::string_view name, std::string_view description);
// Appends lines to an inherited help text (CR LF between, none at the end).
void AppendHelp(std::string& help, std::string_view lines);

// The status texts of the STATUS field.
std::string StatusText(int32_t status);

}  // namespace vx
