// Keys of the order blank in its saved text (the base blank's are in
// blank/blank_keys.h). Loading, saving and the journal's quick reader of
// stored text all name them from here.
#pragma once

#include <string_view>

namespace vx {

inline constexpr std::string_view kKeyCategType = "4";
inline constexpr std::string_view kKeyDestPlace = "5";
inline constexpr std::string_view kKeyDestCode = "6";
inline constexpr std::string_view kKeyDestPhones = "7";
inline constexpr std::string_view kKeyDestName = "8";
inline constexpr std::string_view kKeyDestAddress = "9";
inline constexpr std::string_view kKeyLocPhones = "12";
inline constexpr std::string_view kKeyLocName = "13";
inline constexpr std::string_view kKeySLNotes = "15";
inline constexpr std::string_view kKeyOrderedServices = "16";
inline constexpr std::string_view kKeyMessageCount = "17.Count";
inline constexpr std::string_view kKeyMessageLine = "17.";  // followed by the line index
inline constexpr std::string_view kKeyTalkNumberA = "18";
inline constexpr std::string_view kKeyTalkNumberB = "19";
inline constexpr std::string_view kKeyTalkBegin = "20";
inline constexpr std::string_view kKeyTalkEnd = "21";
inline constexpr std::string_view kKeyTalkDuration = "22";
inline constexpr std::string_view kKeyFullSumm = "23";
inline constexpr std::string_view kKeySummA = "24";
inline constexpr std::string_view kKeySummB = "25";
inline constexpr std::string_view kKeyInputZoneId = "26";
inline constexpr std::string_view kKeyInputZoneName = "27";
inline constexpr std::string_view kKeyPlaceInfo = "30";
inline constexpr std::string_view kKeyAccountBound = "99.0";
inline constexpr std::string_view kKeyAccountCurrId = "99.-5";
inline constexpr std::string_view kKeyAccountCurrName = "99.-6";
// Panel text lines come only from text written elsewhere; never saved.
inline constexpr std::string_view kKeyPanelTextCount = "99.-7.Count";
inline constexpr std::string_view kKeyPanelTextLine = "99.-7.";
inline constexpr std::string_view kKeyPanelFieldsCount = "F.Count";
inline constexpr std::string_view kKeyPanelFieldLine = "F.";
inline constexpr std::string_view kKeyPriorService = "61";
inline constexpr std::string_view kKeyPriorServValue = "62";
inline constexpr std::string_view kKeyServFlagsValue = "63";
// Older names of the last three, read when the new one is absent.
inline constexpr std::string_view kKeyPriorServiceOld = "PriorService";
inline constexpr std::string_view kKeyPriorServValueOld = "PriorServValue";
inline constexpr std::string_view kKeyServFlagsValueOld = "ServFlagsValue";

}  // namespace vx
