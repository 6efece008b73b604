// Directory look-ups through the host's tariff and directory service:
// destinations by code or by name, subscribers by name, the currencies and
// input zones, a look-up by a short text, and the analysis of a dialled
// number. Each is one inner record sent with SendTarRequest; each answers the
// service's result (0 = success) and never raises.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tariff/tar_request.h"

namespace vx {

class StringList;

namespace dir {

// A destination slot (operation 300): 158 bytes in a search, 506 when one
// destination is looked up by code.
namespace destination {
inline constexpr uint32_t kCode = 4;        // char[17]
inline constexpr uint32_t kCodeSize = 17;
inline constexpr uint32_t kNames = 25;      // char[129], comma-separated names
inline constexpr uint32_t kNamesSize = 129;
inline constexpr uint32_t kShortSize = 158;
inline constexpr uint32_t kPhonesVrm = 158; // char[81], full slot only
inline constexpr uint32_t kPhonesSpr = 243;
inline constexpr uint32_t kPhonesTeh = 328;
inline constexpr uint32_t kPhonesNach = 413;
inline constexpr uint32_t kPhonesSize = 81;
inline constexpr uint32_t kInfo = 502;      // int32
inline constexpr uint32_t kFullSize = 506;
}  // namespace destination

// Operation 300, one destination by code.
namespace find_destination {
inline constexpr uint32_t kSize = 699;
inline constexpr uint32_t kKey = 48;       // char[129]; at most 16 characters are sent
inline constexpr uint32_t kKeySize = 129;
inline constexpr uint32_t kKeyMaxLength = 16;
inline constexpr uint32_t kZero = 177;     // int32 0
inline constexpr uint32_t kMode = 181;     // int32: 0 by code
inline constexpr int32_t kByCode = 0;
inline constexpr tTarSlots kSlots{185, 189, 193, destination::kFullSize, 1, 1};
}  // namespace find_destination

// Operation 300, destinations by name.
namespace search_destinations {
inline constexpr uint32_t kSize = 16151;
inline constexpr uint32_t kText = 48;      // char[129]
inline constexpr uint32_t kTextSize = 129;
inline constexpr uint32_t kZero = 177;     // int32 0
inline constexpr uint32_t kMode = 181;     // int32: 1 by name
inline constexpr int32_t kByName = 1;
inline constexpr tTarSlots kSlots{185, 189, 193, destination::kShortSize, 100, 101};
// A search text holding this lists every name of every result.
inline constexpr char kWildcard = '%';
}  // namespace search_destinations

// Operation 305, subscribers by name. The further criteria between the name
// and the count are sent empty.
namespace search_subscribers {
inline constexpr uint32_t kSize = 53297;
inline constexpr uint32_t kByName = 48;    // int32 1
inline constexpr uint32_t kName = 52;      // char[101]
inline constexpr uint32_t kNameSize = 101;
inline constexpr tTarSlots kSlots{466, 470, 474, 523, 100, 101};
// Within a slot.
inline constexpr uint32_t kSlotName = 4;     // char[101]
inline constexpr uint32_t kSlotPhone = 109;  // char[65]
inline constexpr uint32_t kSlotPhoneSize = 65;
inline constexpr uint32_t kSlotStreet = 283; // char[101]
inline constexpr uint32_t kSlotHouse = 388;  // char[11]
inline constexpr uint32_t kSlotFlat = 403;   // char[11]
inline constexpr uint32_t kSlotShortSize = 11;
}  // namespace search_subscribers

// Operation 302, the currencies.
namespace currencies {
inline constexpr uint32_t kSize = 4601;
inline constexpr tTarSlots kSlots{48, 52, 56, 45, 100, 101};
inline constexpr uint32_t kSlotId = 4;    // int32
inline constexpr uint32_t kSlotName = 8;  // char[33]
inline constexpr uint32_t kSlotNameSize = 33;
}  // namespace currencies

// Operation 304, the input zones.
namespace input_zones {
inline constexpr uint32_t kSize = 27225;
inline constexpr tTarSlots kSlots{48, 52, 56, 269, 100, 101};
inline constexpr uint32_t kSlotId = 4;    // int32
inline constexpr uint32_t kSlotName = 8;  // char[257]
inline constexpr uint32_t kSlotNameSize = 257;
}  // namespace input_zones

// Operation 303, a look-up by a short text.
namespace look_up_text {
inline constexpr uint32_t kSize = 226;
inline constexpr uint32_t kText = 48;     // char[65]
inline constexpr uint32_t kZero = 113;    // int32 0
inline constexpr uint32_t kValue = 117;   // int32 out
inline constexpr uint32_t kAnswer = 121;  // char[101] out
inline constexpr uint32_t kAnswerSize = 101;
}  // namespace look_up_text

// Operation 25, the analysis of a dialled number.
namespace analyse_number {
inline constexpr uint32_t kSize = 401;
inline constexpr uint32_t kZone = 48;    // int32
inline constexpr uint32_t kZero = 52;    // int32 0
inline constexpr uint32_t kNumber = 56;  // char[65]
inline constexpr uint32_t kPrefix = 125; // char[65] out, preset empty
inline constexpr uint32_t kFormC = 194;  // char[65] out, preset empty
inline constexpr uint32_t kFormA = 263;  // char[65] out, preset empty
inline constexpr uint32_t kFormB = 332;  // char[65] out
}  // namespace analyse_number

}  // namespace dir

// What the directory knows of one destination.
struct tDestinationInfo {
    std::string PhonesVrm;   // service phones "ВРМ"
    std::string PhonesSpr;   // "СПР"
    std::string PhonesTeh;   // "ТЕХ"
    std::string PhonesNach;  // "НАЧ"
    int32_t Info = 0;        // destination information value
};

// One destination by code; `key` is the long-distance access prefix followed
// by the code (at most 16 characters are sent). On success `names` (may be
// null) gets the destination's names, upper-cased, and `info` its phones and
// information value; on failure nothing changes.
int32_t FindDestination(int32_t baseIndex, std::string_view key, StringList* names,
                        tDestinationInfo& info);

// Destinations whose names begin with `text` (every name when it holds "%").
// `list` is cleared, then gets one comma text per matching name: the code
// without the long-distance prefix, then the destination's matching names up
// to this one. Answers 1 without a list.
int32_t SearchDestinations(int32_t baseIndex, std::string_view text, StringList* list);

// Subscribers by name. `list` is cleared, then gets the comma text (phone,
// name, address) of every result with a phone number. Answers 1 without a list.
int32_t SearchSubscribers(int32_t baseIndex, std::string_view name, StringList* list);

// `list` is cleared, then gets each upper-cased name with its id as the
// line's value. Answer 1 without a list.
int32_t LoadCurrencies(StringList* list);
int32_t LoadInputZones(StringList* list);

// On success the service's value and text; otherwise value -1 and `answer`
// unchanged.
int32_t LookUpText(std::string_view text, int32_t& value, std::string& answer);

// formA and formC become the number; when the service answers a prefix the
// number begins with, the three forms are the service's forms followed by
// the rest of the number (formB changes only then). An empty number asks
// nothing and answers 1.
int32_t AnalyseNumber(int32_t zone, std::string_view number, std::string& formA, std::string& formB,
                      std::string& formC);

}  // namespace vx
