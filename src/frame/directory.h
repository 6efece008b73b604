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
inline constexpr uint32_t kCode = offsetof(tSvcDestinationFull, Code);        // char[17]
inline constexpr uint32_t kCodeSize = sizeof(tSvcDestinationFull::Code);
inline constexpr uint32_t kNames = offsetof(tSvcDestinationFull, Names);      // char[129], comma-separated names
inline constexpr uint32_t kNamesSize = sizeof(tSvcDestinationFull::Names);
inline constexpr uint32_t kShortSize = sizeof(tSvcDestination);
inline constexpr uint32_t kPhonesVrm = offsetof(tSvcDestinationFull, PhonesVrm); // char[81], full slot only
inline constexpr uint32_t kPhonesSpr = offsetof(tSvcDestinationFull, PhonesSpr);
inline constexpr uint32_t kPhonesTeh = offsetof(tSvcDestinationFull, PhonesTeh);
inline constexpr uint32_t kPhonesNach = offsetof(tSvcDestinationFull, PhonesNach);
inline constexpr uint32_t kPhonesSize = sizeof(tSvcDestinationFull::PhonesVrm);
inline constexpr uint32_t kInfo = offsetof(tSvcDestinationFull, Info);      // int32
inline constexpr uint32_t kFullSize = sizeof(tSvcDestinationFull);
}  // namespace destination

// Operation 300, one destination by code.
namespace find_destination {
inline constexpr uint32_t kSize = sizeof(tSvcFindDestination);
inline constexpr uint32_t kKey = offsetof(tSvcFindDestination, Key);       // char[129]; at most 16 characters are sent
inline constexpr uint32_t kKeySize = sizeof(tSvcFindDestination::Key);
inline constexpr uint32_t kKeyMaxLength = 16;
inline constexpr uint32_t kZero = offsetof(tSvcFindDestination, Zero);     // int32 0
inline constexpr uint32_t kMode = offsetof(tSvcFindDestination, Mode);     // int32: 0 by code
inline constexpr int32_t kByCode = 0;
inline constexpr tTarSlots kSlots{offsetof(tSvcFindDestination, Count), offsetof(tSvcFindDestination, FirstOffset), offsetof(tSvcFindDestination, Slot), sizeof(tSvcDestinationFull), 1, 1};
}  // namespace find_destination

// Operation 300, destinations by name.
namespace search_destinations {
inline constexpr uint32_t kSize = sizeof(tSvcSearchDestinations);
inline constexpr uint32_t kText = offsetof(tSvcSearchDestinations, Text);      // char[129]
inline constexpr uint32_t kTextSize = sizeof(tSvcSearchDestinations::Text);
inline constexpr uint32_t kZero = offsetof(tSvcSearchDestinations, Zero);     // int32 0
inline constexpr uint32_t kMode = offsetof(tSvcSearchDestinations, Mode);     // int32: 1 by name
inline constexpr int32_t kByName = 1;
inline constexpr tTarSlots kSlots{offsetof(tSvcSearchDestinations, Count), offsetof(tSvcSearchDestinations, FirstOffset), offsetof(tSvcSearchDestinations, Slots), sizeof(tSvcDestination), 100, 101};
// A search text holding this lists every name of every result.
inline constexpr char kWildcard = '%';
}  // namespace search_destinations

// Operation 305, subscribers by name. The further criteria between the name
// and the count are sent empty.
namespace search_subscribers {
inline constexpr uint32_t kSize = sizeof(tSvcSearchSubscribers);
inline constexpr uint32_t kByName = offsetof(tSvcSearchSubscribers, ByName);    // int32 1
inline constexpr uint32_t kName = offsetof(tSvcSearchSubscribers, Name);      // char[101]
inline constexpr uint32_t kNameSize = sizeof(tSvcSearchSubscribers::Name);
inline constexpr tTarSlots kSlots{offsetof(tSvcSearchSubscribers, Count), offsetof(tSvcSearchSubscribers, FirstOffset), offsetof(tSvcSearchSubscribers, Slots), sizeof(tSvcSubscriber), 100, 101};
// Within a slot.
inline constexpr uint32_t kSlotName = offsetof(tSvcSubscriber, Name);     // char[101]
inline constexpr uint32_t kSlotPhone = offsetof(tSvcSubscriber, Phone);  // char[65]
inline constexpr uint32_t kSlotPhoneSize = sizeof(tSvcSubscriber::Phone);
inline constexpr uint32_t kSlotStreet = offsetof(tSvcSubscriber, Street); // char[101]
inline constexpr uint32_t kSlotHouse = offsetof(tSvcSubscriber, House);  // char[11]
inline constexpr uint32_t kSlotFlat = offsetof(tSvcSubscriber, Flat);   // char[11]
inline constexpr uint32_t kSlotShortSize = sizeof(tSvcSubscriber::House);
}  // namespace search_subscribers

// Operation 302, the currencies.
namespace currencies {
inline constexpr uint32_t kSize = sizeof(tSvcListCurrencies);
inline constexpr tTarSlots kSlots{offsetof(tSvcListCurrencies, Count), offsetof(tSvcListCurrencies, FirstOffset), offsetof(tSvcListCurrencies, Slots), sizeof(tSvcCurrency), 100, 101};
inline constexpr uint32_t kSlotId = offsetof(tSvcCurrency, Id);    // int32
inline constexpr uint32_t kSlotName = offsetof(tSvcCurrency, Name);  // char[33]
inline constexpr uint32_t kSlotNameSize = sizeof(tSvcCurrency::Name);
}  // namespace currencies

// Operation 304, the input zones.
namespace input_zones {
inline constexpr uint32_t kSize = sizeof(tSvcListInputZones);
inline constexpr tTarSlots kSlots{offsetof(tSvcListInputZones, Count), offsetof(tSvcListInputZones, FirstOffset), offsetof(tSvcListInputZones, Slots), sizeof(tSvcInputZone), 100, 101};
inline constexpr uint32_t kSlotId = offsetof(tSvcInputZone, Id);    // int32
inline constexpr uint32_t kSlotName = offsetof(tSvcInputZone, Name);  // char[257]
inline constexpr uint32_t kSlotNameSize = sizeof(tSvcInputZone::Name);
}  // namespace input_zones

// Operation 303, a look-up by a short text.
namespace look_up_text {
inline constexpr uint32_t kSize = sizeof(tSvcLookUpText);
inline constexpr uint32_t kText = offsetof(tSvcLookUpText, Text);     // char[65]
inline constexpr uint32_t kZero = offsetof(tSvcLookUpText, Zero);    // int32 0
inline constexpr uint32_t kValue = offsetof(tSvcLookUpText, Value);   // int32 out
inline constexpr uint32_t kAnswer = offsetof(tSvcLookUpText, Answer);  // char[101] out
inline constexpr uint32_t kAnswerSize = sizeof(tSvcLookUpText::Answer);
}  // namespace look_up_text

// Operation 25, the analysis of a dialled number.
namespace analyse_number {
inline constexpr uint32_t kSize = sizeof(tSvcAnalyseNumber);
inline constexpr uint32_t kZone = offsetof(tSvcAnalyseNumber, Zone);    // int32
inline constexpr uint32_t kZero = offsetof(tSvcAnalyseNumber, Zero);    // int32 0
inline constexpr uint32_t kNumber = offsetof(tSvcAnalyseNumber, Number);  // char[65]
inline constexpr uint32_t kPrefix = offsetof(tSvcAnalyseNumber, Prefix); // char[65] out, preset empty
inline constexpr uint32_t kFormC = offsetof(tSvcAnalyseNumber, FormC);  // char[65] out, preset empty
inline constexpr uint32_t kFormA = offsetof(tSvcAnalyseNumber, FormA);  // char[65] out, preset empty
inline constexpr uint32_t kFormB = offsetof(tSvcAnalyseNumber, FormB);  // char[65] out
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
